ALTER TABLE transactions DROP CONSTRAINT transactions_category_fk;
