-- Goes only while no movement uses it: deleting a category would cascade to its movements.
DELETE FROM categories c
WHERE c.name = 'Ajuste por Reconciliación'
  AND c.type = 'Ajuste'
  AND NOT EXISTS (SELECT 1 FROM transactions t WHERE t.category_id = c.id);
