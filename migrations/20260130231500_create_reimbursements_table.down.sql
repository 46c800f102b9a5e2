ALTER TABLE transactions
    DROP COLUMN IF EXISTS total_reimbursement_tax,
    DROP COLUMN IF EXISTS total_reimbursement_base;

DROP TABLE reimbursements;
