-- The transactions view lists an account newest first with each row's running balance.
-- These let a page cost what the page holds, however long the account's history.

-- An account's movements in date order; the amount and category ride along, so a day's
-- movements are summed from the index alone.
CREATE INDEX transactions_account_date_id_idx
    ON transactions (account_id, transaction_date, id) INCLUDE (amount, category_id);

-- A transaction's latest receipt is the first entry of its range.
CREATE INDEX electronic_receipts_transaction_latest_idx
    ON electronic_receipts (transaction_id, created_at DESC, id DESC);

-- How many movements each account holds per day and category, and their summed amount.
-- The triggers below keep it within the same database transaction as the movements, so a
-- listing counts and sums whole days without reading their rows. Movements without an
-- account are left out: only an account's listing reads these totals.
CREATE TABLE transaction_day_totals (
    account_id       INTEGER NOT NULL,
    transaction_date DATE    NOT NULL,
    category_id      INTEGER,
    row_count        BIGINT  NOT NULL,
    amount           NUMERIC NOT NULL
);

CREATE UNIQUE INDEX transaction_day_totals_key
    ON transaction_day_totals (account_id, transaction_date, category_id) NULLS NOT DISTINCT;

-- Adds (argument 1) or takes away (argument -1) the movements of the transition table
-- "changed". Once per statement, so a bulk load costs one grouped pass rather than a call
-- per row. A group that reaches no movement is dropped.
CREATE FUNCTION count_transaction_days() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    direction CONSTANT INTEGER := TG_ARGV[0]::INTEGER;
BEGIN
    INSERT INTO transaction_day_totals AS d (account_id, transaction_date, category_id, row_count, amount)
    SELECT account_id, transaction_date, category_id, direction * count(*), direction * sum(amount)
    FROM changed
    WHERE account_id IS NOT NULL
    GROUP BY account_id, transaction_date, category_id
    ON CONFLICT (account_id, transaction_date, category_id) DO UPDATE
        SET row_count = d.row_count + EXCLUDED.row_count,
            amount = d.amount + EXCLUDED.amount;
    IF direction < 0 THEN
        DELETE FROM transaction_day_totals d
        USING changed c
        WHERE d.account_id = c.account_id AND d.transaction_date = c.transaction_date
          AND d.category_id IS NOT DISTINCT FROM c.category_id AND d.row_count = 0;
    END IF;
    RETURN NULL;
END
$$;

CREATE FUNCTION clear_transaction_days() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    TRUNCATE transaction_day_totals;
    RETURN NULL;
END
$$;

-- An update takes its rows' old values away and adds their new ones.
CREATE TRIGGER transaction_days_insert AFTER INSERT ON transactions
    REFERENCING NEW TABLE AS changed
    FOR EACH STATEMENT EXECUTE FUNCTION count_transaction_days('1');
CREATE TRIGGER transaction_days_update_new AFTER UPDATE ON transactions
    REFERENCING NEW TABLE AS changed
    FOR EACH STATEMENT EXECUTE FUNCTION count_transaction_days('1');
CREATE TRIGGER transaction_days_update_old AFTER UPDATE ON transactions
    REFERENCING OLD TABLE AS changed
    FOR EACH STATEMENT EXECUTE FUNCTION count_transaction_days('-1');
CREATE TRIGGER transaction_days_delete AFTER DELETE ON transactions
    REFERENCING OLD TABLE AS changed
    FOR EACH STATEMENT EXECUTE FUNCTION count_transaction_days('-1');
CREATE TRIGGER transaction_days_truncate AFTER TRUNCATE ON transactions
    FOR EACH STATEMENT EXECUTE FUNCTION clear_transaction_days();

INSERT INTO transaction_day_totals (account_id, transaction_date, category_id, row_count, amount)
SELECT account_id, transaction_date, category_id, count(*), sum(amount)
FROM transactions
WHERE account_id IS NOT NULL
GROUP BY account_id, transaction_date, category_id;
