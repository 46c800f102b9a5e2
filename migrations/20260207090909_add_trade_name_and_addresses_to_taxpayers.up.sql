-- A customer may have several addresses. The single address column moves
-- into the new table as each customer's default address, "Matriz".
ALTER TABLE tax_payers ADD COLUMN trade_name VARCHAR(200);

CREATE TABLE tax_payer_addresses (
    id            SERIAL       PRIMARY KEY,
    tax_payer_id  INTEGER      NOT NULL REFERENCES tax_payers (id) ON DELETE CASCADE,
    alias         VARCHAR(100) NOT NULL,
    address_line1 VARCHAR(300) NOT NULL,  -- as wide as the former column, so every address fits
    address_line2 VARCHAR(200),
    phone         VARCHAR(20),
    is_default    BOOLEAN               DEFAULT FALSE,
    created_at    TIMESTAMP    NOT NULL DEFAULT now(),
    updated_at    TIMESTAMP    NOT NULL DEFAULT now()
);

-- A missing or blank address becomes "S/N" (sin número), the usual mark of an
-- unknown address; any other text is kept as it was.
INSERT INTO tax_payer_addresses (tax_payer_id, alias, address_line1, is_default,
                                 created_at, updated_at)
SELECT id,
       'Matriz',
       CASE WHEN btrim(coalesce(address, '')) = '' THEN 'S/N' ELSE address END,
       TRUE,
       now(),
       now()
FROM tax_payers
ORDER BY id;

ALTER TABLE tax_payers DROP COLUMN address;
