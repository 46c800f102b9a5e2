#pragma once

#include <cstdint>
#include <pqxx/pqxx>
#include <string>

// The data of the listing benchmarks: `caja_rows` movements of the account "Caja" over three
// years (sales and purchases alternating, a customer on every fifth, a receipt on every
// tenth, several hundred movements a day at a million) and a tenth as many of the account
// "Banco". One INSERT ... SELECT per table, with the ids looked up once, so a million rows
// load in one pass.
inline std::string TransactionFill(std::int64_t caja_rows) {
  const std::string caja = std::to_string(caja_rows);
  const std::string all = std::to_string(caja_rows + caja_rows / 10);
  return R"sql(
INSERT INTO accounts (name, type, initial_balance, created_at, updated_at)
VALUES ('Caja', 'Ahorros', 1000, now(), now()), ('Banco', 'Corriente', 0, now(), now());
INSERT INTO categories (name, type, created_at, updated_at)
VALUES ('Ventas', 'Ingreso', now(), now()), ('Compras', 'Egreso', now(), now());
INSERT INTO users (username, password_hash, role) VALUES ('cajera', 'x', 'Cajero');
INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at)
SELECT lpad(n::text, 10, '0'), '05', 'Cliente ' || n, 'c@example.com', now(), now() FROM generate_series(1, 200) n;
INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code,
                     emission_point_code, signature_path, created_at, updated_at)
VALUES ('1790012345001', 'Andina', 'Quito', 'Quito', '001', '001', '/cert.p12', now(), now());
INSERT INTO transactions (transaction_number, description, amount, transaction_date, account_id, category_id,
                          tax_payer_id, created_by_id, payment_method_code, created_at, updated_at)
SELECT format('%s-%s-%s', CASE WHEN i % 2 = 0 THEN 'ING' ELSE 'EGR' END, to_char(d, 'YYYYMM'), lpad(i::text, 7, '0')),
       CASE WHEN i % 2 = 0 THEN 'Venta ' ELSE 'Compra ' END || i,
       (i % 500) + 0.25, d,
       CASE WHEN i <= )sql" + caja + R"sql( THEN ids.caja ELSE ids.banco END,
       CASE WHEN i % 2 = 0 THEN ids.ventas ELSE ids.compras END,
       CASE WHEN i % 5 = 0 THEN ids.first_customer + i % 200 END,
       ids.cajera, '01', now(), now()
FROM (SELECT (SELECT id FROM accounts WHERE name = 'Caja') AS caja,
             (SELECT id FROM accounts WHERE name = 'Banco') AS banco,
             (SELECT id FROM categories WHERE name = 'Ventas') AS ventas,
             (SELECT id FROM categories WHERE name = 'Compras') AS compras,
             (SELECT min(id) FROM tax_payers) AS first_customer,
             (SELECT id FROM users) AS cajera) ids,
     generate_series(1, )sql" + all + R"sql() i,
     LATERAL (SELECT DATE '2023-01-01' + (i % 1096) AS d) day;
INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, sri_status,
                                 environment, created_at, updated_at)
SELECT t.id, (SELECT id FROM issuers), COALESCE(t.tax_payer_id, (SELECT min(id) FROM tax_payers)),
       lpad(t.id::text, 49, '0'), '01', 'AUTORIZADO', 1, now(), now()
FROM transactions t WHERE t.id % 10 = 0;
)sql";
}

// Loads the data and leaves the tables as the autovacuum leaves a settled database: planner
// statistics taken and every page marked visible. VACUUM cannot share a request with others.
inline void FillTransactions(pqxx::connection& connection, std::int64_t caja_rows) {
  pqxx::nontransaction(connection).exec(TransactionFill(caja_rows));
  pqxx::nontransaction(connection).exec("VACUUM ANALYZE");
}
