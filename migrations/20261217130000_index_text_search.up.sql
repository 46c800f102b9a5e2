-- Searches match text contained anywhere in a column ('%text%'), which only trigram indexes
-- serve. pg_trgm is a trusted extension: the database's owner may create it. Where the role
-- may not (a server run by someone else) or the server lacks it, the schema goes on without
-- these indexes: every search still answers, only slower, and the warning says so once.
DO $$
BEGIN
    CREATE EXTENSION IF NOT EXISTS pg_trgm;
EXCEPTION WHEN insufficient_privilege OR undefined_file OR feature_not_supported THEN
    RAISE WARNING 'Text searches will be slower: the pg_trgm extension could not be created (%).', SQLERRM;
END
$$;

-- Every column a search matches, so an OR of them is served by the indexes alone. The
-- operator class is named in the schema that holds the extension, wherever it was created.
DO $$
DECLARE
    trgm_schema TEXT := (SELECT n.nspname FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
                         WHERE e.extname = 'pg_trgm');
    target RECORD;
BEGIN
    IF trgm_schema IS NULL THEN
        RETURN;
    END IF;
    FOR target IN SELECT * FROM (VALUES
        ('transactions_description_trgm_idx', 'transactions', 'description'),
        ('transactions_number_trgm_idx', 'transactions', 'transaction_number'),
        ('categories_name_trgm_idx', 'categories', 'name'),
        ('categories_type_trgm_idx', 'categories', 'type'),
        ('tax_payers_name_trgm_idx', 'tax_payers', 'name'),
        ('tax_payers_identification_trgm_idx', 'tax_payers', 'identification'),
        ('tax_payers_trade_name_trgm_idx', 'tax_payers', 'trade_name')) AS t(index_name, table_name, column_name)
    LOOP
        EXECUTE format('CREATE INDEX %I ON %I USING gin (%I %I.gin_trgm_ops)',
                       target.index_name, target.table_name, target.column_name, trgm_schema);
    END LOOP;
END
$$;

-- A search by customer or category looks the matching ids up in the movements and the
-- receipts; these serve those look-ups with or without the trigram indexes.
CREATE INDEX transactions_tax_payer_id_idx ON transactions (tax_payer_id);
CREATE INDEX transactions_category_id_idx ON transactions (category_id);
CREATE INDEX electronic_receipts_tax_payer_id_idx ON electronic_receipts (tax_payer_id);
