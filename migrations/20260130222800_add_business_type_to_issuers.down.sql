ALTER TABLE issuers DROP COLUMN business_type;
