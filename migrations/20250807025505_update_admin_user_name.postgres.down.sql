UPDATE users
SET first_name = '',
    last_name  = ''
WHERE username = 'admin'
  AND first_name = 'Administrador'
  AND last_name = 'del Sistema';
