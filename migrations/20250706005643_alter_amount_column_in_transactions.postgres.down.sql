ALTER TABLE transactions
    ALTER COLUMN amount TYPE REAL USING amount::REAL;
