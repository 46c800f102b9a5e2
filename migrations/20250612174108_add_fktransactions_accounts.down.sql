ALTER TABLE transactions DROP CONSTRAINT transactions_account_fk;
