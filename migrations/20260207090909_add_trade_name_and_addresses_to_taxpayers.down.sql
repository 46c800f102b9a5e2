ALTER TABLE tax_payers ADD COLUMN address VARCHAR(300);

-- Each customer keeps the first line of its default address (else of its first one).
UPDATE tax_payers tp
SET address = kept.address_line1
FROM (SELECT DISTINCT ON (tax_payer_id) tax_payer_id, address_line1
      FROM tax_payer_addresses
      ORDER BY tax_payer_id, is_default DESC NULLS LAST, id) AS kept
WHERE kept.tax_payer_id = tp.id;

DROP TABLE tax_payer_addresses;

ALTER TABLE tax_payers DROP COLUMN trade_name;
