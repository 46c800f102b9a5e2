-- Customers, identified by RUC, identity card, passport or as final consumer.
CREATE TABLE tax_payers (
    id                  SERIAL       PRIMARY KEY,
    identification      VARCHAR(13)  NOT NULL UNIQUE,
    identification_type VARCHAR(2)   NOT NULL,
    name                VARCHAR(300) NOT NULL,
    email               VARCHAR(300) NOT NULL,
    phone               VARCHAR(20),
    address             VARCHAR(300),
    created_at          TIMESTAMP    NOT NULL,
    updated_at          TIMESTAMP    NOT NULL
);
