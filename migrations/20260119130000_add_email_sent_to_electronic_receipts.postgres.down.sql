ALTER TABLE electronic_receipts DROP COLUMN email_sent;
