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
#include "transaction_fill.h"

namespace {

using namespace sorlen;
using infrastructure::persistence::db::TransactionListingQueries;

constexpr std::int64_t kPageSize = 50;
constexpr char kStart[] = "2023-07-01";
constexpr char kEnd[] = "2025-06-30";
constexpr char kSearch[] = "venta";


struct Setup {
  Setup() {
    bare = db.Connect();
    pqxx::nontransaction(*bare).exec(kTransactionFill);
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
