-- Back to the former types; an amount that no longer fits NUMERIC(10,2) stops
-- this with an error.
ALTER TABLE reimbursements
    ALTER COLUMN total       TYPE DECIMAL(10,2),
    ALTER COLUMN tax_amount  TYPE DECIMAL(10,2),
    ALTER COLUMN tax_base_15 TYPE DECIMAL(10,2),
    ALTER COLUMN tax_base_0  TYPE DECIMAL(10,2);

ALTER TABLE transaction_items
    ALTER COLUMN discount TYPE DECIMAL(10,2);

ALTER TABLE transactions
    ALTER COLUMN total_reimbursement_tax  TYPE DECIMAL(10,2),
    ALTER COLUMN total_reimbursement_base TYPE DECIMAL(10,2),
    ALTER COLUMN tip_amount               TYPE DECIMAL(10,2),
    ALTER COLUMN amount                   TYPE NUMERIC(10,2);

ALTER TABLE accounts
    ALTER COLUMN initial_balance TYPE REAL USING initial_balance::REAL;
