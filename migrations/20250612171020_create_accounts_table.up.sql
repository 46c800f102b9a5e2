-- Money accounts (cash, bank accounts).
CREATE TABLE accounts (
    id              SERIAL       PRIMARY KEY,
    name            VARCHAR(100) NOT NULL DEFAULT '',
    type            VARCHAR(100) NOT NULL DEFAULT '',
    initial_balance REAL         NOT NULL,
    created_at      TIMESTAMPTZ  NOT NULL,
    updated_at      TIMESTAMPTZ  NOT NULL
);
