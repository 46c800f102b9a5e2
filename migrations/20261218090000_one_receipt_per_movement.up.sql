-- A movement holds one electronic receipt: a sale its invoice, a voiding movement its credit
-- note. The emissions decide under the movement's row lock; the index below holds the rule
-- whoever writes. The receipt type is left out of it: no movement holds both kinds.

-- 1. Where a movement holds several, its receipt is its newest authorized one, or without one
--    its newest attempt (by creation time; the higher id breaks a tie). Every other attempt is
--    set aside: still here for the books and for the synchronisation, which follows one the
--    authority may still authorize to its verdict. Only set-aside rows stand outside the rule.
ALTER TABLE electronic_receipts ADD COLUMN set_aside BOOLEAN NOT NULL DEFAULT FALSE;

UPDATE electronic_receipts r
SET set_aside = TRUE
WHERE r.id NOT IN (SELECT DISTINCT ON (transaction_id) id
                   FROM electronic_receipts
                   ORDER BY transaction_id, (sri_status = 'AUTORIZADO') DESC, created_at DESC, id DESC);

-- 2. A set-aside attempt the authority refused can never be authorized: it is dropped, as the
--    earlier clean-up did. Authorized receipts and attempts that may still be authorized stay.
DELETE FROM electronic_receipts
WHERE set_aside
  AND sri_status IN ('DEVUELTA', 'RECHAZADO', 'NO AUTORIZADO');

CREATE UNIQUE INDEX electronic_receipts_one_per_transaction_idx
    ON electronic_receipts (transaction_id) WHERE NOT set_aside;

-- 3. Every sending of a stored document is claimed under its movement's row lock and recorded
--    here, so every desktop sees it in flight and counts a stuck document from its last sending.
--    Empty while its only sending is the one that made its key.
ALTER TABLE electronic_receipts ADD COLUMN last_sent_at TIMESTAMPTZ;
