ALTER TABLE issuers DROP COLUMN keep_accounting;
