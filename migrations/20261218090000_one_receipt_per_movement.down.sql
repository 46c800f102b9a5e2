-- The attempts dropped on the way up cannot be brought back.
ALTER TABLE electronic_receipts DROP COLUMN last_sent_at;
DROP INDEX electronic_receipts_one_per_transaction_idx;
ALTER TABLE electronic_receipts DROP COLUMN set_aside;
