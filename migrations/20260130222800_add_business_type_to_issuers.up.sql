-- Kind of business of the issuer.
ALTER TABLE issuers ADD COLUMN business_type VARCHAR(50) DEFAULT 'General';
