DROP TABLE transaction_items;

ALTER TABLE transactions
    DROP COLUMN tax_payer_id,
    DROP COLUMN tax_amount,
    DROP COLUMN subtotal_0,
    DROP COLUMN subtotal_15;
