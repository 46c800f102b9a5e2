ALTER TABLE tax_payer_addresses DROP COLUMN email_notification;
