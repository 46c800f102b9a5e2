-- Readable number of each movement, unique in the books: a prefix (ING income,
-- EGR expense, ANU voiding), the year and month of its date, and its position
-- within that month, as in ING-202507-0003.
ALTER TABLE transactions ADD COLUMN transaction_number VARCHAR(20);

-- Movements that exist already are numbered the way new ones are: within each
-- month of their date, in the order they were entered. The position takes at
-- least four digits, more when the month has over 9999 movements.
UPDATE transactions t
SET transaction_number = numbered.prefix || '-' || numbered.month || '-'
                         || lpad(numbered.position::TEXT,
                                 greatest(4, length(numbered.position::TEXT)), '0')
FROM (
    SELECT tr.id,
           CASE
               WHEN c.name LIKE '%Anular%' THEN 'ANU'
               WHEN c.type = 'Ingreso'     THEN 'ING'
               ELSE 'EGR'
           END AS prefix,
           to_char(tr.transaction_date, 'YYYYMM') AS month,
           row_number() OVER (PARTITION BY to_char(tr.transaction_date, 'YYYYMM')
                              ORDER BY tr.id) AS position
    FROM transactions tr
    LEFT JOIN categories c ON c.id = tr.category_id
) AS numbered
WHERE numbered.id = t.id;

ALTER TABLE transactions
    ALTER COLUMN transaction_number SET NOT NULL,
    ADD CONSTRAINT uq_transaction_number UNIQUE (transaction_number);
