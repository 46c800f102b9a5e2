// The service bundle the shell receives, built over a real backend as start-up builds it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>

#include "app/backend.h"
#include "app/make_services.h"
#include "base/clock.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"
#include "support/pg_test_database.h"
#include "support/test_env.h"

namespace {

namespace app = sorlen::app;
namespace base = sorlen::base;
namespace domain = sorlen::domain;
using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Unwraps a result inside an expression, where an ASSERT macro cannot stand. A failed step throws
// its message, which GoogleTest reports as the failure of the running test.
template <typename T>
T OrThrow(sorlen::base::Result<T> result) {
  if (!result) throw std::runtime_error(result.error().Message());
  // Dereferencing the result as an rvalue lets its value be moved out, so types that cannot be
  // copied can pass through.
  return *std::move(result);
}

// Carries the service's own error text into the outcome of a check, so a failed call is told apart
// from a wrong answer.
AssertionResult Failed(const base::Error& error) { return AssertionFailure() << error.Message(); }

TEST(ServicesTest, EveryInterfaceReachesItsBackendServiceOverOneDatabase) {
  // The database and the folder are declared before the backend, so they are destroyed after it
  // and outlive its connections and files.
  sorlen::testing::MigratedTestDatabase db;
  sorlen::testing::TempDir folder;
  const base::Context ctx;
  const auto config = db.Config();
  app::Backend backend =
      app::BuildBackend(config, OrThrow(sorlen::logging::InitInFolder(folder.Path() / "logs")),
                        OrThrow(sorlen::infrastructure::database::Connect(ctx, config)),
                        OrThrow(sorlen::infrastructure::storage::NewLocalStorageServiceIn(folder.Path(), "adjuntos")));
  // The receipt workers stop and the pool closes even when an assertion ends the test early.
  struct ShutdownAtEnd {
    // Held by reference, and declared after the backend, so the destructor runs Shutdown while the
    // backend still exists.
    app::Backend& backend;
    ~ShutdownAtEnd() { backend.Shutdown(); }
  } shutdown{backend};
  const sorlen::ui::Services services = app::MakeServices(backend);

  // Written through the bundle, so the rows below can read it back through the engine and the bundle.
  domain::Account account;
  account.Name = "Caja chica";
  account.Number = "001";
  account.Type = "Ahorros";
  account.InitialBalance = 50;
  // Creation also fills in account.ID, which the checks below use. Both assertions are fatal
  // because without a stored account those checks would mean nothing.
  ASSERT_TRUE(services.AccService->CreateNewAccount(ctx, account)) << "create account";
  ASSERT_GT(account.ID, 0);

  // Pairs a label for the failure message with a check that runs only when the loop at the end
  // calls it.
  struct Check {
    const char* service;
    std::function<AssertionResult()> run;
  };
  // Taken once, so both ends of the report's range come from the same instant and lie exactly 30
  // days apart.
  const auto now = base::Now();
  const Check kChecks[] = {
      {"AccService",
       [&]() -> AssertionResult {
         // Reads the row through the backend's own member, then through the bundle. Finding the
         // same ID both ways shows that both work on one database.
         auto stored = backend.accounts->GetAccountByID(ctx, account.ID);
         if (!stored) return Failed(stored.error());
         auto all = services.AccService->GetAllAccounts(ctx);
         if (!all) return Failed(all.error());
         if (stored->Name != "Caja chica" || all->size() != 1 || (*all)[0].ID != account.ID) {
           return AssertionFailure() << "the created account is not the one listed";
         }
         return AssertionSuccess();
       }},
      {"CatService",
       [&]() -> AssertionResult {
         auto all = services.CatService->GetAllCategories(ctx);
         if (!all) return Failed(all.error());
         return all->empty() ? AssertionFailure() << "no seeded categories" : AssertionSuccess();
       }},
      {"TxService",
       [&]() -> AssertionResult {
         auto page = services.TxService->FindTransactionsByAccount(ctx, account.ID, 1, 10, {}, std::nullopt);
         if (!page) return Failed(page.error());
         // TotalCount is checked too, since an empty page alone could also be a page past the last
         // row.
         if (!page->Data.empty() || page->TotalCount != 0) return AssertionFailure() << "a new account lists rows";
         return AssertionSuccess();
       }},
      {"UserService",
       [&]() -> AssertionResult {
         auto has = services.UserService->HasUsers(ctx);
         if (!has) return Failed(has.error());
         // The sense is reversed here: a true answer is the failure.
         return *has ? AssertionFailure() << "a fresh database has users" : AssertionSuccess();
       }},
      {"ReportService",
       [&]() -> AssertionResult {
         auto overview = services.ReportService->GetBudgetOverview(ctx, now - std::chrono::days(30), now);
         // Only the success of the query is asserted, not the figures it returns.
         return overview ? AssertionSuccess() : Failed(overview.error());
       }},
      {"RecurService",
       [&]() -> AssertionResult {
         auto rules = services.RecurService->GetAll(ctx);
         if (!rules) return Failed(rules.error());
         // The shift binds tighter than the conditional operator, so the text is attached to the
         // failure alone.
         return rules->empty() ? AssertionSuccess() : AssertionFailure() << "rules on a fresh database";
       }},
      {"IssuerService",
       [&]() -> AssertionResult {
         auto issuer = services.IssuerService->GetIssuerConfig(ctx);
         if (!issuer) return Failed(issuer.error());
         // There are two layers to unwrap: the outer result says whether the query worked, the
         // inner optional whether an issuer is stored. Having none is the expected answer, not an
         // error.
         return issuer->has_value() ? AssertionFailure() << "an issuer on a fresh database" : AssertionSuccess();
       }},
      {"SriService",
       [&]() -> AssertionResult {
         auto queue = services.SriService->GetPendingQueue(ctx);
         if (!queue) return Failed(queue.error());
         return queue->empty() ? AssertionSuccess() : AssertionFailure() << "receipts on a fresh database";
       }},
      {"TaxService",
       [&]() -> AssertionResult {
         // The test never stores this consumer, so a freshly migrated database must already be
         // enough for the lookup to answer.
         auto consumer = services.TaxService->GetByIdentification(ctx, "9999999999999", {});
         if (!consumer) return Failed(consumer.error());
         if (consumer->Name != "CONSUMIDOR FINAL" || consumer->IdentificationType != "07") {
           return AssertionFailure() << "not the final consumer: " << consumer->Name;
         }
         return AssertionSuccess();
       }},
  };
  // EXPECT rather than ASSERT, so one broken service does not hide the state of those after it.
  for (const auto& check : kChecks) EXPECT_TRUE(check.run()) << check.service;
}

}  // namespace
