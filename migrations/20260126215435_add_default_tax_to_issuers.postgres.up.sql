-- VAT rate code proposed for new invoice lines (4: 15 %).
ALTER TABLE issuers ADD COLUMN default_tax_rate INTEGER DEFAULT 4;
