-- Back to the former widths; a text longer than a former width stops this
-- with an error instead of being cut.
ALTER TABLE electronic_receipts
    ALTER COLUMN ride_path TYPE TEXT;

ALTER TABLE tax_payer_addresses
    ALTER COLUMN address_line2 TYPE VARCHAR(200),
    ALTER COLUMN address_line1 TYPE VARCHAR(300),
    ALTER COLUMN alias         TYPE VARCHAR(100);

ALTER TABLE tax_payers
    ALTER COLUMN trade_name TYPE VARCHAR(200),
    ALTER COLUMN email      TYPE VARCHAR(300);

ALTER TABLE issuers
    ALTER COLUMN business_type         TYPE VARCHAR(50),
    ALTER COLUMN logo_path             TYPE TEXT,
    ALTER COLUMN signature_path        TYPE TEXT,
    ALTER COLUMN rimpe_type            TYPE VARCHAR(50),
    ALTER COLUMN withholding_agent     TYPE VARCHAR(50),
    ALTER COLUMN contribution_class    TYPE VARCHAR(50),
    ALTER COLUMN establishment_address TYPE VARCHAR(300),
    ALTER COLUMN main_address          TYPE VARCHAR(300);

ALTER TABLE recurring_transactions
    ALTER COLUMN description TYPE TEXT;

ALTER TABLE users
    ALTER COLUMN last_name  TYPE VARCHAR(255),
    ALTER COLUMN first_name TYPE VARCHAR(255),
    ALTER COLUMN username   TYPE VARCHAR(255);

ALTER TABLE transaction_items
    ALTER COLUMN description TYPE TEXT;

ALTER TABLE transactions
    ALTER COLUMN attachment_path TYPE TEXT,
    ALTER COLUMN description     TYPE VARCHAR(300);

ALTER TABLE accounts
    ALTER COLUMN number TYPE VARCHAR(100),
    ALTER COLUMN type   TYPE VARCHAR(100),
    ALTER COLUMN name   TYPE VARCHAR(100);

ALTER TABLE categories
    ALTER COLUMN monthly_budget TYPE NUMERIC,
    ALTER COLUMN name           TYPE VARCHAR(100);
