-- Every amount of money is NUMERIC(15,2).
-- The opening balance goes through DOUBLE PRECISION: a REAL cast straight to
-- NUMERIC keeps only six significant digits (12345.67 would become 12345.70),
-- while the double keeps every digit the REAL holds, so each balance is
-- rounded to its nearest cent. The other columns only grow.
ALTER TABLE accounts
    ALTER COLUMN initial_balance TYPE NUMERIC(15,2) USING initial_balance::DOUBLE PRECISION;

ALTER TABLE transactions
    ALTER COLUMN amount                   TYPE NUMERIC(15,2),
    ALTER COLUMN tip_amount               TYPE NUMERIC(15,2),
    ALTER COLUMN total_reimbursement_base TYPE NUMERIC(15,2),
    ALTER COLUMN total_reimbursement_tax  TYPE NUMERIC(15,2);

ALTER TABLE transaction_items
    ALTER COLUMN discount TYPE NUMERIC(15,2);

ALTER TABLE reimbursements
    ALTER COLUMN tax_base_0  TYPE NUMERIC(15,2),
    ALTER COLUMN tax_base_15 TYPE NUMERIC(15,2),
    ALTER COLUMN tax_amount  TYPE NUMERIC(15,2),
    ALTER COLUMN total       TYPE NUMERIC(15,2);
