-- A movement keeps one electronic receipt. Repeated emissions may have left
-- several; the one to keep is decided as follows.

-- 1. Where a receipt was authorized, every attempt that was not is dropped.
--    Authorized receipts are tax documents and are never deleted.
DELETE FROM electronic_receipts r
WHERE r.sri_status <> 'AUTORIZADO'
  AND EXISTS (SELECT 1
              FROM electronic_receipts a
              WHERE a.transaction_id = r.transaction_id
                AND a.sri_status = 'AUTORIZADO');

-- 2. Where none was authorized, only the newest attempt stays (by creation
--    time; the higher id breaks a tie).
DELETE FROM electronic_receipts r
WHERE NOT EXISTS (SELECT 1
                  FROM electronic_receipts a
                  WHERE a.transaction_id = r.transaction_id
                    AND a.sri_status = 'AUTORIZADO')
  AND EXISTS (SELECT 1
              FROM electronic_receipts newer
              WHERE newer.transaction_id = r.transaction_id
                AND (newer.created_at, newer.id) > (r.created_at, r.id));
