-- Retires the "admin" account that earlier releases created with a fixed
-- password; the program now asks for the first administrator on its first start.
-- An account that entered or edited movements is still named by them, so it
-- stays, locked with a hash that no password matches; any other is deleted.
-- Nothing happens where it does not exist.
DELETE FROM users u
WHERE u.username = 'admin'
  AND NOT EXISTS (SELECT 1
                  FROM transactions t
                  WHERE t.created_by_id = u.id
                     OR t.updated_by_id = u.id);

UPDATE users
SET password_hash = '!disabled',
    updated_at    = now()
WHERE username = 'admin';
