-- The voiding categories go only while no movement uses them: deleting a
-- category would cascade to its movements.
DELETE FROM categories c
WHERE (c.name, c.type) IN (('Anular Transacción E', 'Egreso'),
                           ('Anular Transacción I', 'Ingreso'))
  AND NOT EXISTS (SELECT 1 FROM transactions t WHERE t.category_id = c.id);
