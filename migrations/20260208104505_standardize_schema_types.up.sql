-- One width per kind of text: names and user fields 150, descriptions and
-- addresses 500, file paths 512, classification fields 100, e-mails 255;
-- codes keep theirs. A stored text longer than its new width stops this
-- upgrade with an error instead of being cut; shorten it and run again.
ALTER TABLE categories
    ALTER COLUMN name           TYPE VARCHAR(150),
    ALTER COLUMN monthly_budget TYPE NUMERIC(15,2);  -- budgets are rounded to cents

ALTER TABLE accounts
    ALTER COLUMN name   TYPE VARCHAR(150),
    ALTER COLUMN type   TYPE VARCHAR(50),
    ALTER COLUMN number TYPE VARCHAR(50);

ALTER TABLE transactions
    ALTER COLUMN description     TYPE VARCHAR(500),
    ALTER COLUMN attachment_path TYPE VARCHAR(512);

ALTER TABLE transaction_items
    ALTER COLUMN description TYPE VARCHAR(500);

ALTER TABLE users
    ALTER COLUMN username   TYPE VARCHAR(150),
    ALTER COLUMN first_name TYPE VARCHAR(150),
    ALTER COLUMN last_name  TYPE VARCHAR(150);

ALTER TABLE recurring_transactions
    ALTER COLUMN description TYPE VARCHAR(500);

ALTER TABLE issuers
    ALTER COLUMN main_address          TYPE VARCHAR(500),
    ALTER COLUMN establishment_address TYPE VARCHAR(500),
    ALTER COLUMN contribution_class    TYPE VARCHAR(100),
    ALTER COLUMN withholding_agent     TYPE VARCHAR(100),
    ALTER COLUMN rimpe_type            TYPE VARCHAR(100),
    ALTER COLUMN signature_path        TYPE VARCHAR(512),
    ALTER COLUMN logo_path             TYPE VARCHAR(512),
    ALTER COLUMN business_type         TYPE VARCHAR(100);

ALTER TABLE tax_payers
    ALTER COLUMN email      TYPE VARCHAR(255),
    ALTER COLUMN trade_name TYPE VARCHAR(300);

ALTER TABLE tax_payer_addresses
    ALTER COLUMN alias         TYPE VARCHAR(150),
    ALTER COLUMN address_line1 TYPE VARCHAR(500),
    ALTER COLUMN address_line2 TYPE VARCHAR(500);

ALTER TABLE electronic_receipts
    ALTER COLUMN ride_path TYPE VARCHAR(512);
