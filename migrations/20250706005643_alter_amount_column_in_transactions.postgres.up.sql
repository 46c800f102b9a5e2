-- Amounts become exact, in cents.
-- The value goes through DOUBLE PRECISION on its way: a REAL cast straight to
-- NUMERIC keeps only six significant digits (12345.67 would become 12345.70),
-- while the double keeps every digit the REAL holds, so each amount is rounded
-- to its nearest cent.
ALTER TABLE transactions
    ALTER COLUMN amount TYPE NUMERIC(10,2) USING amount::DOUBLE PRECISION;
