-- A movement holds one electronic receipt: a sale its invoice, a voiding movement its credit
-- note. The emissions decide under the movement's row lock; the index below holds the rule
-- whoever writes. The receipt type is left out of it: no movement holds both kinds.

-- 1. Duplicates are settled as the earlier clean-up did. Where a receipt was authorized,
--    every attempt that was not is dropped; authorized receipts are never deleted.
DELETE FROM electronic_receipts r
WHERE r.sri_status <> 'AUTORIZADO'
  AND EXISTS (SELECT 1
              FROM electronic_receipts a
              WHERE a.transaction_id = r.transaction_id
                AND a.sri_status = 'AUTORIZADO');

--    Where none was authorized, only the newest attempt stays (by creation time; the higher
--    id breaks a tie).
DELETE FROM electronic_receipts r
WHERE NOT EXISTS (SELECT 1
                  FROM electronic_receipts a
                  WHERE a.transaction_id = r.transaction_id
                    AND a.sri_status = 'AUTORIZADO')
  AND EXISTS (SELECT 1
              FROM electronic_receipts newer
              WHERE newer.transaction_id = r.transaction_id
                AND (newer.created_at, newer.id) > (r.created_at, r.id));

-- 2. A movement left with two or more authorized receipts keeps them all: the authority holds
--    each one. The newest stays the movement's receipt; the older ones are set aside, still
--    here for the books and the accountant, and only they stand outside the rule.
ALTER TABLE electronic_receipts ADD COLUMN set_aside BOOLEAN NOT NULL DEFAULT FALSE;

UPDATE electronic_receipts r
SET set_aside = TRUE
WHERE EXISTS (SELECT 1
              FROM electronic_receipts newer
              WHERE newer.transaction_id = r.transaction_id
                AND (newer.created_at, newer.id) > (r.created_at, r.id));

CREATE UNIQUE INDEX electronic_receipts_one_per_transaction_idx
    ON electronic_receipts (transaction_id) WHERE NOT set_aside;
