ALTER TABLE issuers DROP COLUMN default_tax_rate;
