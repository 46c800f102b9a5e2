-- Supplier documents reimbursed through a sale ("reembolso de gastos"),
-- and their totals on the sale.
CREATE TABLE reimbursements (
    id                    SERIAL        PRIMARY KEY,
    transaction_id        INTEGER       NOT NULL REFERENCES transactions (id) ON DELETE CASCADE,
    provider_id_type      VARCHAR(2)    NOT NULL,                -- 04 RUC, 05 identity card
    provider_id_number    VARCHAR(20)   NOT NULL,
    provider_country_code VARCHAR(3)             DEFAULT '593',
    provider_type         VARCHAR(2)    NOT NULL,                -- 01 person, 02 company
    doc_type              VARCHAR(2)             DEFAULT '01',   -- 01 invoice
    doc_estab             VARCHAR(3)    NOT NULL,
    doc_pto_emi           VARCHAR(3)    NOT NULL,
    doc_secuencial        VARCHAR(20)   NOT NULL,
    doc_auth_code         VARCHAR(49)   NOT NULL,                -- authorization or access key
    issue_date            DATE          NOT NULL,
    tax_base_0            DECIMAL(10,2)          DEFAULT 0.00,
    tax_base_15           DECIMAL(10,2)          DEFAULT 0.00,
    tax_amount            DECIMAL(10,2)          DEFAULT 0.00,
    total                 DECIMAL(10,2)          DEFAULT 0.00,
    created_at            TIMESTAMPTZ   NOT NULL,
    updated_at            TIMESTAMPTZ   NOT NULL
);

ALTER TABLE transactions
    ADD COLUMN IF NOT EXISTS total_reimbursement_base DECIMAL(10,2) DEFAULT 0.00,
    ADD COLUMN IF NOT EXISTS total_reimbursement_tax  DECIMAL(10,2) DEFAULT 0.00;
