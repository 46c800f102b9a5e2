-- Further invoice data of a sale and of its lines.
ALTER TABLE transactions
    ADD COLUMN remission_guide         VARCHAR(20),
    ADD COLUMN payment_method_code     VARCHAR(10)   DEFAULT '01',  -- 01 cash
    ADD COLUMN payment_term            INTEGER       DEFAULT 0,
    ADD COLUMN payment_time_unit       VARCHAR(20),
    ADD COLUMN tip_amount              DECIMAL(10,2) DEFAULT 0.00,
    ADD COLUMN plate_number            VARCHAR(20),
    ADD COLUMN plastic_bags_count      INTEGER       DEFAULT 0,
    ADD COLUMN original_supplier_ruc   VARCHAR(13),
    ADD COLUMN original_receipt_number VARCHAR(20);

ALTER TABLE transaction_items
    ADD COLUMN product_code VARCHAR(25)   DEFAULT 'GEN',
    ADD COLUMN aux_code     VARCHAR(25),
    ADD COLUMN discount     DECIMAL(10,2) DEFAULT 0.00;
