ALTER TABLE transactions
    DROP COLUMN voids_transaction_id,
    DROP COLUMN voided_by_transaction_id,
    DROP COLUMN is_voided;
