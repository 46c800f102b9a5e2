-- Numbering series of the issuer: one per establishment, emission point and
-- receipt type. current_sequence is the last number used.
CREATE TABLE emission_points (
    id                  SERIAL     PRIMARY KEY,
    issuer_id           INTEGER    NOT NULL REFERENCES issuers (id) ON DELETE CASCADE,
    establishment_code  VARCHAR(3) NOT NULL,
    emission_point_code VARCHAR(3) NOT NULL,
    receipt_type        VARCHAR(2) NOT NULL,  -- 01 invoice, 04 credit note
    current_sequence    INTEGER    NOT NULL DEFAULT 0,
    is_active           BOOLEAN             DEFAULT TRUE,
    created_at          TIMESTAMP  NOT NULL,
    updated_at          TIMESTAMP  NOT NULL,
    CONSTRAINT uq_emission_points_series
        UNIQUE (issuer_id, establishment_code, emission_point_code, receipt_type)
);
