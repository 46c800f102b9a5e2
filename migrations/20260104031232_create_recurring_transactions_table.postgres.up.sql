-- Rules that repeat a movement weekly or monthly. An account or category that
-- a rule uses cannot be deleted.
CREATE TABLE recurring_transactions (
    id            SERIAL        PRIMARY KEY,
    description   TEXT          NOT NULL,
    amount        NUMERIC(15,2) NOT NULL,
    account_id    INTEGER       NOT NULL REFERENCES accounts (id) ON DELETE RESTRICT,
    category_id   INTEGER       NOT NULL REFERENCES categories (id) ON DELETE RESTRICT,
    "interval"    VARCHAR(20)   NOT NULL,
    start_date    DATE          NOT NULL,
    next_run_date DATE          NOT NULL,
    is_active     BOOLEAN                DEFAULT TRUE,
    created_at    TIMESTAMP     NOT NULL,
    updated_at    TIMESTAMP     NOT NULL
);
