-- Who entered and who last edited a movement. A user named here cannot be deleted.
ALTER TABLE transactions
    ADD COLUMN created_by_id INTEGER,
    ADD COLUMN updated_by_id INTEGER,
    ADD CONSTRAINT fk_transactions_created_by
        FOREIGN KEY (created_by_id) REFERENCES users (id),
    ADD CONSTRAINT fk_transactions_updated_by
        FOREIGN KEY (updated_by_id) REFERENCES users (id);
