-- Earlier releases created an "admin" account whose password was fixed and
-- publicly known. Such an account must not open with that password: its hash
-- is replaced by a value that no password matches ('!' never starts a bcrypt
-- hash). A later upgrade retires the account. Nothing happens where it does
-- not exist, as in every database created by this release.
UPDATE users
SET password_hash = '!disabled',
    updated_at    = now()
WHERE username = 'admin';
