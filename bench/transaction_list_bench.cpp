// Time to load one page of the transactions view (the listing with its running balance, plus
// its count) from an account of 10,000, 100,000 and 1,000,000 movements: the first page and the
// deepest one, of the whole account, of its expenses and of several search texts; through the
// repository, and unsearched as the same two statements on a bare libpqxx connection. Beside them, a bare
// count(*) of each search's matching rows: the least any searched page must read.
// Needs the server of PGHOST, PGPORT, PGUSER, PGPASSWORD; makes and drops its own databases.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>
#include <vector>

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
constexpr std::int64_t kSizes[] = {10'000, 100'000, 1'000'000};

enum class Page { kFirst, kDeepest };

// What a page shows: every movement, one category type, or a search text.
struct Shown {
  const char* name;
  std::optional<std::string> type;
  std::optional<std::string> search;
};

const Shown kShown[] = {
    {"all", std::nullopt, std::nullopt},
    {"expenses", "Egreso", std::nullopt},
    {"search-venta", std::nullopt, "venta"},        // half the rows, and a category's name
    {"search-a", std::nullopt, "a"},                // nearly every row
    {"search-customer", std::nullopt, "Cliente 135"},  // one customer's movements
    {"search-rare", std::nullopt, "12345"},         // a handful of rows
};

// The account's rows that a search matches, counted as plainly as SQL says it.
constexpr char kBareCount[] = R"sql(
SELECT count(*), sum(t.amount)
FROM transactions t
LEFT JOIN categories c ON c.id = t.category_id
LEFT JOIN tax_payers tp ON tp.id = t.tax_payer_id
WHERE t.account_id = $1
  AND (t.description ILIKE ('%' || $2 || '%') OR t.transaction_number ILIKE ('%' || $2 || '%')
       OR c.name ILIKE ('%' || $2 || '%') OR tp.name ILIKE ('%' || $2 || '%')))sql";

// One database with an account of `rows` movements.
struct Listing {
  explicit Listing(std::int64_t rows) {
    bare = db.Connect();
    FillTransactions(*bare, rows);
    account = pqxx::nontransaction(*bare).exec("SELECT id FROM accounts WHERE name = 'Caja'")[0][0].as<std::int64_t>();
    auto conninfo = infrastructure::database::ParseDSN(infrastructure::database::BuildDSN(db.Config()));
    if (!conninfo) throw std::runtime_error(conninfo.error().Message());
    auto created = infrastructure::database::Pool::Create(*conninfo);
    if (!created) throw std::runtime_error(created.error().Message());
    pool = *created;
    uow = infrastructure::persistence::NewUnitOfWork(pool);
  }

  auto Load(std::int64_t page, const Shown& shown) {
    domain::TransactionFilters filters;
    filters.CategoryType = shown.type;
    return uow->Transactions().FindTransactionsByAccount(base::Context(), account, page, kPageSize, filters,
                                                         shown.search);
  }

  // The number of the page asked for, from the listing's own page count.
  std::int64_t Number(Page page, const Shown& shown) {
    if (page == Page::kFirst) return 1;
    const auto first = Load(1, shown);
    if (!first) throw std::runtime_error(first.error().Message());
    return first->TotalPages;
  }

  testing::MigratedTestDatabase db;
  std::unique_ptr<pqxx::connection> bare;
  std::int64_t account = 0;
  std::shared_ptr<infrastructure::database::Pool> pool;
  std::unique_ptr<infrastructure::persistence::UnitOfWorkImpl> uow;
};

std::map<std::int64_t, std::unique_ptr<Listing>>& Listings() {
  static std::map<std::int64_t, std::unique_ptr<Listing>> listings;
  return listings;
}

// Filled on first use, so a filter on the benchmark names fills only the sizes it runs.
Listing& Filled(std::int64_t rows) {
  auto& listing = Listings()[rows];
  if (!listing) listing = std::make_unique<Listing>(rows);
  return *listing;
}

void BM_Repository(benchmark::State& state, std::int64_t rows, Page which, const Shown& shown) {
  auto& listing = Filled(rows);
  const std::int64_t number = listing.Number(which, shown);
  for (auto _ : state) {
    auto page = listing.Load(number, shown);
    if (!page) {
      state.SkipWithError(page.error().Message().c_str());
      break;
    }
    benchmark::DoNotOptimize(page->Data.data());
  }
  state.counters["page"] = static_cast<double>(number);
}

// The values of a statement as libpq takes them: texts, or null pointers for NULL.
std::vector<const char*> Texts(const infrastructure::persistence::db::Args& args) {
  std::vector<const char*> texts;
  for (const auto& arg : args) texts.push_back(arg.Text() ? arg.Text()->c_str() : nullptr);
  return texts;
}

// The same statements and values, every row fetched, nothing mapped.
void BM_Bare(benchmark::State& state, std::int64_t rows, Page which, const Shown& shown) {
  auto& listing = Filled(rows);
  const std::int64_t number = listing.Number(which, shown);
  infrastructure::persistence::db::CountFullTransactionsParams filters;
  filters.AccountID = listing.account;
  filters.CategoryType = shown.type;
  const auto list = TransactionListingQueries::ListFullTransactionsStatement(
      {.Filters = filters, .Offset = (number - 1) * kPageSize, .Limit = kPageSize, .Total = std::nullopt});
  const auto count = TransactionListingQueries::CountFullTransactionsStatement(filters);
  const std::string list_sql(list.Sql);
  const std::string count_sql(count.Sql);
  for (auto _ : state) {
    pqxx::nontransaction tx(*listing.bare);
    const auto page = tx.exec_params(list_sql, pqxx::prepare::make_dynamic_params(Texts(list.Values)));
    const auto total = tx.exec_params(count_sql, pqxx::prepare::make_dynamic_params(Texts(count.Values)));
    benchmark::DoNotOptimize(page.size());
    benchmark::DoNotOptimize(total[0][0].c_str());
  }
  state.counters["page"] = static_cast<double>(number);
}

void BM_BareCount(benchmark::State& state, std::int64_t rows, const Shown& shown) {
  auto& listing = Filled(rows);
  for (auto _ : state) {
    pqxx::nontransaction tx(*listing.bare);
    const auto total = tx.exec_params(kBareCount, listing.account, *shown.search);
    benchmark::DoNotOptimize(total[0][0].c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const std::int64_t rows : kSizes) {
    for (const Shown& shown : kShown) {
      for (const Page which : {Page::kFirst, Page::kDeepest}) {
        const std::string name =
            std::to_string(rows) + (which == Page::kFirst ? "/first/" : "/deepest/") + shown.name;
        benchmark::RegisterBenchmark(("repository/" + name).c_str(), BM_Repository, rows, which, shown)
            ->Unit(benchmark::kMillisecond);
        // A searched statement takes the ids its text names, which only the repository looks up.
        if (!shown.search) {
          benchmark::RegisterBenchmark(("bare/" + name).c_str(), BM_Bare, rows, which, shown)
              ->Unit(benchmark::kMillisecond);
        }
      }
      if (shown.search) {
        benchmark::RegisterBenchmark(("count/" + std::to_string(rows) + "/" + shown.name).c_str(), BM_BareCount,
                                     rows, shown)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Dropped here: at exit the TLS library under libpq is torn down before the statics are.
  Listings().clear();
  return 0;
}
