-- Invoice data of a sale: tax bases, VAT and the customer, plus its lines.
ALTER TABLE transactions
    ADD COLUMN subtotal_15  NUMERIC(15,2) NOT NULL DEFAULT 0,  -- base at the standard VAT rate
    ADD COLUMN subtotal_0   NUMERIC(15,2) NOT NULL DEFAULT 0,  -- base at 0 %
    ADD COLUMN tax_amount   NUMERIC(15,2) NOT NULL DEFAULT 0,
    ADD COLUMN tax_payer_id INTEGER,
    ADD CONSTRAINT fk_transactions_tax_payers
        FOREIGN KEY (tax_payer_id) REFERENCES tax_payers (id);

CREATE TABLE transaction_items (
    id             SERIAL        PRIMARY KEY,
    transaction_id INTEGER       NOT NULL REFERENCES transactions (id) ON DELETE CASCADE,
    description    TEXT          NOT NULL,
    quantity       NUMERIC(15,6) NOT NULL DEFAULT 1,
    unit_price     NUMERIC(15,6) NOT NULL,            -- before tax
    tax_rate       INTEGER       NOT NULL DEFAULT 0,  -- VAT rate code
    subtotal       NUMERIC(15,2) NOT NULL,
    created_at     TIMESTAMP     NOT NULL,
    updated_at     TIMESTAMP     NOT NULL
);
