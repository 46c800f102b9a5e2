// Time to load one page of the transactions view (the filtered listing with its running
// balance, plus its count) from an account of 100,000 transactions: through the repository,
// and as the same two statements on a bare libpqxx connection. The first page and a middle one.
// Needs the server of PGHOST, PGPORT, PGUSER, PGPASSWORD; makes and drops its own database.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>

#include "base/context.h"
#include "infrastructure/database/dsn.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/transaction_listing_queries.h"
#include "infrastructure/persistence/unit_of_work.h"
#include "support/pg_test_database.h"

namespace {

using namespace sorlen;
using infrastructure::persistence::db::TransactionListingQueries;

constexpr std::int64_t kPageSize = 50;
constexpr char kStart[] = "2023-07-01";
constexpr char kEnd[] = "2025-06-30";
constexpr char kSearch[] = "venta";

// 100,000 movements of one account over three years (sales and purchases alternating, a
// customer on every fifth, a receipt on every tenth) and 10,000 of another account.
constexpr char kFill[] = R"sql(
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
SELECT format('%s-%s-%s', CASE WHEN i % 2 = 0 THEN 'ING' ELSE 'EGR' END, to_char(d, 'YYYYMM'), lpad(i::text, 6, '0')),
       CASE WHEN i % 2 = 0 THEN 'Venta ' ELSE 'Compra ' END || i,
       (i % 500) + 0.25, d,
       (SELECT id FROM accounts WHERE name = CASE WHEN i <= 100000 THEN 'Caja' ELSE 'Banco' END),
       (SELECT id FROM categories WHERE name = CASE WHEN i % 2 = 0 THEN 'Ventas' ELSE 'Compras' END),
       CASE WHEN i % 5 = 0 THEN (SELECT min(id) FROM tax_payers) + i % 200 END,
       (SELECT id FROM users), '01', now(), now()
FROM generate_series(1, 110000) i, LATERAL (SELECT DATE '2023-01-01' + (i % 1096) AS d) day;
INSERT INTO electronic_receipts (transaction_id, issuer_id, tax_payer_id, access_key, receipt_type, sri_status,
                                 environment, created_at, updated_at)
SELECT t.id, (SELECT id FROM issuers), COALESCE(t.tax_payer_id, (SELECT min(id) FROM tax_payers)),
       lpad(t.id::text, 49, '0'), '01', 'AUTORIZADO', 1, now(), now()
FROM transactions t WHERE t.id % 10 = 0;
ANALYZE;
)sql";

struct Setup {
  Setup() {
    bare = db.Connect();
    pqxx::nontransaction(*bare).exec(kFill);
    account = pqxx::nontransaction(*bare).exec("SELECT id FROM accounts WHERE name = 'Caja'")[0][0].as<std::int64_t>();
    auto conninfo = infrastructure::database::ParseDSN(infrastructure::database::BuildDSN(db.Config()));
    if (!conninfo) throw std::runtime_error(conninfo.error().Message());
    auto created = infrastructure::database::Pool::Create(*conninfo);
    if (!created) throw std::runtime_error(created.error().Message());
    pool = *created;
    uow = infrastructure::persistence::NewUnitOfWork(pool);
  }

  testing::MigratedTestDatabase db;
  std::unique_ptr<pqxx::connection> bare;
  std::int64_t account = 0;
  std::shared_ptr<infrastructure::database::Pool> pool;
  std::unique_ptr<infrastructure::persistence::UnitOfWorkImpl> uow;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

domain::TransactionFilters Filters() {
  domain::TransactionFilters filters;
  filters.StartDate = base::Date::ParseIso(kStart);
  filters.EndDate = base::Date::ParseIso(kEnd);
  return filters;
}

void BM_Repository(benchmark::State& state) {
  auto& s = Shared();
  const base::Context ctx;
  for (auto _ : state) {
    auto page = s.uow->Transactions().FindTransactionsByAccount(ctx, s.account, state.range(0), kPageSize, Filters(),
                                                                std::string(kSearch));
    if (!page) {
      state.SkipWithError(page.error().Message().c_str());
      break;
    }
    benchmark::DoNotOptimize(page->Data.data());
  }
}

// The same statements and values, every row fetched, nothing mapped.
void BM_Bare(benchmark::State& state) {
  auto& s = Shared();
  const std::optional<std::string> none;
  for (auto _ : state) {
    pqxx::nontransaction tx(*s.bare);
    const auto rows = tx.exec_params(std::string(TransactionListingQueries::ListFullTransactionsSQL()), s.account,
                                     kStart, kEnd, none, none, none, kSearch, (state.range(0) - 1) * kPageSize,
                                     kPageSize);
    const auto count = tx.exec_params(std::string(TransactionListingQueries::CountFullTransactionsSQL()), s.account,
                                      kStart, kEnd, none, none, none, kSearch);
    benchmark::DoNotOptimize(rows.size());
    benchmark::DoNotOptimize(count[0][0].c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  auto& s = Shared();
  const auto first = s.uow->Transactions().FindTransactionsByAccount(base::Context(), s.account, 1, kPageSize,
                                                                     Filters(), std::string(kSearch));
  if (!first) {
    std::cerr << first.error().Message() << "\n";
    return 1;
  }
  std::cout << "filtered rows: " << first->TotalCount << ", pages of " << kPageSize << ": " << first->TotalPages
            << "\n";
  for (const std::int64_t page : {std::int64_t{1}, first->TotalPages / 2}) {
    benchmark::RegisterBenchmark("repository/page", BM_Repository)->Arg(page)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bare/page", BM_Bare)->Arg(page)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
