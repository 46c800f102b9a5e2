-- Voiding needs both system categories with exactly these types; restores
-- any that is missing.
INSERT INTO categories (name, type, created_at, updated_at)
VALUES ('Anular Transacción E', 'Egreso',  now(), now()),
       ('Anular Transacción I', 'Ingreso', now(), now())
ON CONFLICT (name, type) DO NOTHING;
