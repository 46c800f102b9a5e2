-- Bank account number (optional).
ALTER TABLE accounts ADD COLUMN number VARCHAR(100);
