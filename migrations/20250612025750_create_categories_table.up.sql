-- Income and expense categories of the books.
CREATE TABLE categories (
    id         SERIAL       PRIMARY KEY,
    name       VARCHAR(100) NOT NULL DEFAULT '',
    created_at TIMESTAMPTZ  NOT NULL,
    updated_at TIMESTAMPTZ  NOT NULL
);
