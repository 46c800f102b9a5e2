-- Display name for the "admin" account of earlier releases, where it still exists.
UPDATE users
SET first_name = 'Administrador',
    last_name  = 'del Sistema',
    updated_at = now()
WHERE username = 'admin';
