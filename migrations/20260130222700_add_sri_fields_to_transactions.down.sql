ALTER TABLE transaction_items
    DROP COLUMN discount,
    DROP COLUMN aux_code,
    DROP COLUMN product_code;

ALTER TABLE transactions
    DROP COLUMN original_receipt_number,
    DROP COLUMN original_supplier_ruc,
    DROP COLUMN IF EXISTS plastic_bags_count,
    DROP COLUMN plate_number,
    DROP COLUMN tip_amount,
    DROP COLUMN payment_time_unit,
    DROP COLUMN payment_term,
    DROP COLUMN payment_method_code,
    DROP COLUMN remission_guide;
