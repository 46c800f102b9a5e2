-- Voiding links: a voided movement points to the movement that voids it,
-- and the voiding movement points back to the one it voids.
ALTER TABLE transactions
    ADD COLUMN is_voided                BOOLEAN NOT NULL DEFAULT FALSE,
    ADD COLUMN voided_by_transaction_id INTEGER REFERENCES transactions (id),
    ADD COLUMN voids_transaction_id     INTEGER REFERENCES transactions (id);
