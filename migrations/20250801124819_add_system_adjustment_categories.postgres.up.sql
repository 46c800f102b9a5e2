-- System category of the adjustments posted when an account is reconciled
-- with its bank balance. A name that is already in use is left alone (names
-- are unique at this point).
INSERT INTO categories (name, type, created_at, updated_at)
SELECT 'Ajuste por Reconciliación', 'Ajuste', now(), now()
WHERE NOT EXISTS (SELECT 1 FROM categories WHERE name = 'Ajuste por Reconciliación');
