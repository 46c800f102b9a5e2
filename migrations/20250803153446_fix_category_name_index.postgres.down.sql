-- Fails while two categories of different types share a name.
DROP INDEX categories_name_type_idx;

CREATE UNIQUE INDEX categories_name_idx ON categories (name);
