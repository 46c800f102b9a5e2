-- The final consumer goes only while no movement or receipt names it.
DELETE FROM tax_payers tp
WHERE tp.identification = '9999999999999'
  AND NOT EXISTS (SELECT 1 FROM transactions t WHERE t.tax_payer_id = tp.id)
  AND NOT EXISTS (SELECT 1 FROM electronic_receipts r WHERE r.tax_payer_id = tp.id);
