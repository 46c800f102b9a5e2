ALTER TABLE accounts DROP COLUMN number;
