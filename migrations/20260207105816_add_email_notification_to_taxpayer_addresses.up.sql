-- E-mail for receipts sent to this address (optional).
ALTER TABLE tax_payer_addresses ADD COLUMN email_notification VARCHAR(255);
