-- Whether the issuer is obliged to keep accounts ("obligado a llevar contabilidad").
ALTER TABLE issuers ADD COLUMN keep_accounting BOOLEAN DEFAULT FALSE;
