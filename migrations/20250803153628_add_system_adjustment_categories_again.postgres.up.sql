-- Reconciliation adjustments are posted as income or as expense, each in its
-- own system category. The older 'Ajuste' row stays for the movements it holds.
INSERT INTO categories (name, type, created_at, updated_at)
VALUES ('Ajuste por Reconciliación', 'Ingreso', now(), now()),
       ('Ajuste por Reconciliación', 'Egreso',  now(), now())
ON CONFLICT (name, type) DO NOTHING;
