-- Audit times become absolute instants (TIMESTAMPTZ), as in the older tables.
-- A stored value carries no zone, so it is read as a local time of this
-- connection's time zone: the zone configured for the program.
ALTER TABLE users
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;

ALTER TABLE recurring_transactions
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;

ALTER TABLE issuers
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;

ALTER TABLE tax_payers
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;

ALTER TABLE emission_points
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;

ALTER TABLE electronic_receipts
    ALTER COLUMN authorization_date TYPE TIMESTAMPTZ,
    ALTER COLUMN created_at         TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at         TYPE TIMESTAMPTZ;

ALTER TABLE transaction_items
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;

ALTER TABLE tax_payer_addresses
    ALTER COLUMN created_at TYPE TIMESTAMPTZ,
    ALTER COLUMN updated_at TYPE TIMESTAMPTZ;
