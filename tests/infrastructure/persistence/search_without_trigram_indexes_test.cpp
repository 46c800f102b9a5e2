/*
 * Runs the same account searches in two databases and expects equal answers. One is migrated by a
 * role that cannot install pg_trgm, the other in the usual way. Both are then filled from the same
 * SQL text, and each search is reduced to a plain value of ids, balances and total that can be
 * compared. The order matters: the role and its grant come before the migration, and the migration
 * comes before the rows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <vector>
#include <unistd.h>

#include "infrastructure/database/migration.h"
#include "infrastructure/database/migrator.h"
#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

// Movements of one account with customers of their own or only on a receipt, searched the
// same way in a database with the text indexes and one without.
constexpr char kRows[] = R"sql(
INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) VALUES ('Caja', 'Ahorros', 80, now(), now());
INSERT INTO categories (name, type, created_at, updated_at)
VALUES ('Ventas', 'Ingreso', now(), now()), ('Luz', 'Egreso', now(), now());
INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at)
VALUES ('0991234567001', '04', 'Comercial Andes', 'c@example.com', now(), now()),
       ('1712345678', '05', 'Juan Receptor', 'c@example.com', now(), now());
INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code,
                     emission_point_code, signature_path, created_at, updated_at)
VALUES ('1790012345001', 'Andina', 'Quito', 'Quito', '001', '001', '/cert.p12', now(), now());
INSERT INTO transactions (transaction_number, description, amount, transaction_date, account_id, category_id,
                          tax_payer_id, created_at, updated_at)
SELECT 'T-' || i, CASE WHEN i % 3 = 0 THEN 'Pago luz ' ELSE 'Venta ' END || i, i % 17 + 1, DATE '2026-03-01' + i % 9,
       (SELECT id FROM accounts), (SELECT id FROM categories WHERE name = CASE WHEN i % 3 = 0 THEN 'Luz' ELSE 'Ventas' END),
       CASE WHEN i % 4 = 0 THEN (SELECT id FROM tax_payers WHERE name = 'Comercial Andes') END, now(), now()
FROM generate_series(1, 90) i;
INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, sri_status,
                                 environment, created_at, updated_at)
SELECT id, (SELECT id FROM issuers), (SELECT id FROM tax_payers WHERE name = 'Juan Receptor'), lpad(id::text, 49, '0'),
       '01', 'AUTORIZADO', 1, now(), now()
FROM transactions WHERE id % 5 = 0;
)sql";

// The defaulted equality compares ids in order and balances as exact doubles. kRows puts ten
// movements on each of nine days, so a different order within one day also counts as a difference.
struct Searched {
  std::vector<std::int64_t> ids;
  std::vector<double> balances;
  std::int64_t count = 0;
  bool operator==(const Searched&) const = default;
};

// Opens a pool of its own on each call and searches the first account, the only one there is: the
// subquery for the account in kRows would fail on a second. Failures are thrown because the fatal
// gtest assertions work only in functions that return void.
Searched Search(const config::Config& config, const std::string& text, std::int64_t page) {
  auto uow = NewUnitOfWork(testing::OpenPool(config));
  const auto account = uow->Accounts().GetAllAccounts(base::Context());
  if (!account || account->empty()) throw std::runtime_error("no account");
  const auto listed = uow->Transactions().FindTransactionsByAccount(base::Context(), account->front().ID, page, 7, {},
                                                                    text);
  if (!listed) throw std::runtime_error(listed.error().Message());
  Searched searched;
  searched.count = listed->TotalCount;
  for (const auto& row : listed->Data) {
    searched.ids.push_back(row.ID);
    searched.balances.push_back(row.RunningBalance);
  }
  return searched;
}

// A role that owns its tables but may not create extensions, dropped after its database.
struct PlainRole {
  explicit PlainRole(std::string role) : name(std::move(role)) {
    testing::AdminExec("CREATE ROLE " + name + " LOGIN PASSWORD 'clave'");
  }
  ~PlainRole() { testing::AdminExec("DROP ROLE IF EXISTS " + name); }
  std::string name;
};

// A server run by someone else may refuse the extension behind the text indexes: the schema
// still reaches its last version, the run warns once that searches will be slower, and every
// search answers the rows, balances and counts it answers with the indexes.
TEST(SearchWithoutTrigramIndexes, MigrationSucceedsWarnsOnceAndSearchesAnswerTheSame) {
  // Declared before the database so that it is destroyed after it: PostgreSQL refuses to drop a
  // role that still owns tables or holds grants. The process id keeps test processes that run side
  // by side from asking for the same role name.
  PlainRole role("sorlen_plain_" + std::to_string(::getpid()));
  testing::TestDatabase plain;
  // Since PostgreSQL 15 an ordinary role cannot create tables in public without this grant. It
  // covers the schema only: CREATE on the whole database would let the role install a trusted
  // extension such as pg_trgm.
  pqxx::nontransaction(*plain.Connect()).exec("GRANT CREATE ON SCHEMA public TO " + role.name);
  config::Config config = plain.Config();
  config.Database.User = role.name;
  config.Database.Password = "clave";

  auto scripts = database::EmbeddedMigrations();
  ASSERT_TRUE(scripts) << scripts.error().Message();
  std::vector<std::string> warnings;
  database::MigrationOptions options;
  options.warn = [&](const std::string& warning) { warnings.push_back(warning); };
  auto conninfo = database::ParseDSN(database::BuildDSN(config));
  ASSERT_TRUE(conninfo) << conninfo.error().Message();
  const auto migrated = database::RunMigrations(*conninfo, std::move(*scripts), options);
  ASSERT_TRUE(migrated) << migrated.error().Message();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Text searches will be slower"), std::string::npos) << warnings[0];

  auto admin = plain.Connect();
  // Shows that the extension really is absent here; with it, the comparison below would prove
  // nothing. The index check on the other database guards the opposite side.
  EXPECT_EQ(pqxx::nontransaction(*admin).exec("SELECT 1 FROM pg_extension WHERE extname = 'pg_trgm'").size(), 0u);
  pqxx::nontransaction(*admin).exec(kRows);

  testing::MigratedTestDatabase indexed;
  pqxx::nontransaction(*indexed.Connect()).exec(kRows);
  EXPECT_EQ(pqxx::nontransaction(*indexed.Connect())
                .exec("SELECT 1 FROM pg_indexes WHERE indexname = 'transactions_description_trgm_idx'")
                .size(),
            1u);

  struct Case {
    const char* text;
    std::int64_t page;
  };
  // Of the 90 movements 60 read "Venta" and 30 "Pago luz". With seven to a page, page 2 of "venta"
  // holds matches 8 to 14, and page 4 of "luz" holds 22 to 28.
  for (const Case c : {Case{"venta", 2}, Case{"a", 3}, Case{"andes", 1}, Case{"receptor", 2}, Case{"luz", 4},
                       Case{"t-8", 1}, Case{"zzz", 1}}) {
    const Searched without = Search(config, c.text, c.page);
    EXPECT_EQ(without, Search(indexed.Config(), c.text, c.page)) << c.text;
    // Two empty answers would also be equal, so every text but the one meant to match nothing must
    // find rows.
    if (std::string(c.text) != "zzz") {
      EXPECT_FALSE(without.ids.empty()) << c.text;
    }
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
