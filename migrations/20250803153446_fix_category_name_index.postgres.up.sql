-- A category name is unique per type, so an income and an expense category
-- may share a name.
DROP INDEX categories_name_idx;

CREATE UNIQUE INDEX categories_name_type_idx ON categories (name, type);
