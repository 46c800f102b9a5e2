-- The final consumer ("consumidor final") is the customer of anonymous sales.
-- Its e-mail is empty so that no receipt of an anonymous sale is mailed
-- anywhere. "S/N" (sin número) marks an address that is not known.
INSERT INTO tax_payers (identification, identification_type, name, email,
                        address, created_at, updated_at)
SELECT '9999999999999', '07', 'CONSUMIDOR FINAL', '', 'S/N', now(), now()
WHERE NOT EXISTS (SELECT 1 FROM tax_payers WHERE identification = '9999999999999');
