ALTER TABLE transactions DROP COLUMN transaction_date;
