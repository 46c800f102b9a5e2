-- System categories of the movements that void another one: a voided income
-- is offset by an expense ("E") and a voided expense by an income ("I").
-- A name that is already in use is left alone.
INSERT INTO categories (name, type, created_at, updated_at)
SELECT 'Anular Transacción E', 'Egreso', now(), now()
WHERE NOT EXISTS (SELECT 1 FROM categories WHERE name = 'Anular Transacción E');

INSERT INTO categories (name, type, created_at, updated_at)
SELECT 'Anular Transacción I', 'Ingreso', now(), now()
WHERE NOT EXISTS (SELECT 1 FROM categories WHERE name = 'Anular Transacción I');
