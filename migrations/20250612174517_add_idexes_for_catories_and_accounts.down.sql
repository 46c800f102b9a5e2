DROP INDEX categories_name_idx;
DROP INDEX accounts_name_idx;
