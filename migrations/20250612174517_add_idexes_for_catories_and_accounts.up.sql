-- Account and category names are unique.
CREATE UNIQUE INDEX accounts_name_idx   ON accounts (name);
CREATE UNIQUE INDEX categories_name_idx ON categories (name);
