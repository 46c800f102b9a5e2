-- Whether the authorized receipt has been e-mailed to the customer.
ALTER TABLE electronic_receipts ADD COLUMN email_sent BOOLEAN DEFAULT FALSE;
