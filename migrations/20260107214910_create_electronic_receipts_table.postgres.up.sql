-- Receipts sent to the tax authority (SRI). A receipt goes with its movement;
-- an issuer or customer named on a receipt cannot be deleted.
CREATE TABLE electronic_receipts (
    id                 SERIAL      PRIMARY KEY,
    transaction_id     INTEGER     NOT NULL REFERENCES transactions (id) ON DELETE CASCADE,
    issuer_id          INTEGER     NOT NULL REFERENCES issuers (id) ON DELETE RESTRICT,
    tax_payer_id       INTEGER     NOT NULL REFERENCES tax_payers (id) ON DELETE RESTRICT,
    access_key         VARCHAR(49) NOT NULL UNIQUE,
    receipt_type       VARCHAR(2)  NOT NULL,  -- 01 invoice, 04 credit note
    xml_content        TEXT,                  -- signed, later the authorized, XML
    authorization_date TIMESTAMP,
    sri_status         VARCHAR(20) NOT NULL DEFAULT 'PENDIENTE',
    sri_message        TEXT,
    ride_path          TEXT,
    environment        INTEGER     NOT NULL,  -- 1 test, 2 production
    created_at         TIMESTAMP   NOT NULL,
    updated_at         TIMESTAMP   NOT NULL
);
