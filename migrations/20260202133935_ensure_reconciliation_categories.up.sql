-- Reconciliation needs both adjustment categories; restores any that is missing.
INSERT INTO categories (name, type, created_at, updated_at)
VALUES ('Ajuste por Reconciliación', 'Ingreso', now(), now()),
       ('Ajuste por Reconciliación', 'Egreso',  now(), now())
ON CONFLICT (name, type) DO NOTHING;
