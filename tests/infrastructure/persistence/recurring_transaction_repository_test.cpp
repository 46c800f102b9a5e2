/*
 * Tests the recurring-transaction repository against a real PostgreSQL database. A rule is built
 * by NewRule, stored by Create and then read back through the repository or, with Scalar, by plain
 * SQL on another connection, so that a mapping error cannot cancel itself out. The last two tests
 * work inside RunInTransaction: one shows that GetForUpdate keeps the row locked, the other that
 * eight threads relying on that lock advance a rule once per occurrence.
 */
#include "infrastructure/persistence/recurring_transaction_repository.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "seeded_rows.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::SeededTest;

// The result is dereferenced without a check, so pass real calendar dates only.
base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

class RecurringTransactionRepositoryTest : public SeededTest {
 protected:
  domain::RecurringTransactionRepository& repo() { return uow_->RecurringTransactions(); }

  // Builds a valid rule in memory only; its ID and timestamps stay unset until Create stores it.
  // Tests change single fields of it to reach the case they want.
  domain::RecurringTransaction NewRule(const std::string& description, base::Date next_run, bool active = true) {
    domain::RecurringTransaction rule;
    rule.Description = description;
    rule.Amount = 250.5;
    rule.AccountID = account_id_;
    rule.CategoryID = category_id_;
    rule.Interval = "WEEKLY";
    rule.StartDate = Day(2026, 1, 1);
    rule.NextRunDate = next_run;
    rule.IsActive = active;
    return rule;
  }

  // Takes the rule by value because the repository writes the new ID and timestamps into its
  // argument; the caller must use the returned copy. A failure is recorded with EXPECT, since
  // ASSERT cannot be used in a function that returns a value, so the test goes on with the rule as
  // it is.
  domain::RecurringTransaction Create(domain::RecurringTransaction rule) {
    const auto made = repo().Create(ctx_, rule);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return rule;
  }

  static std::vector<std::string> Descriptions(const std::vector<domain::RecurringTransaction>& rules) {
    std::vector<std::string> texts;
    for (const auto& rule : rules) texts.push_back(rule.Description);
    return texts;
  }

  // These initializers run after the base fixture is constructed, so the database already exists
  // when the rows are inserted. GoogleTest builds a new fixture for each test, which gives each
  // its own pair of rows.
  std::int64_t account_id_ = InsertAccount("Banco Pichincha");
  std::int64_t category_id_ = InsertCategory("Arriendo", "Egreso");
};

TEST_F(RecurringTransactionRepositoryTest, CreatesAndReadsBackEveryField) {
  auto rule = NewRule("Arriendo oficina", Day(2026, 3, 5));
  // Has one decimal more than the stored amount keeps: 10.005 must come back as 10.01, both in the
  // table and through GetAll.
  rule.Amount = 10.005;
  rule.Interval = "MONTHLY";
  rule = Create(rule);
  EXPECT_GT(rule.ID, 0);
  EXPECT_EQ(rule.CreatedAt, rule.UpdatedAt);
  const std::string id = std::to_string(rule.ID);
  EXPECT_EQ(Scalar("SELECT amount::text FROM recurring_transactions WHERE id = " + id), "10.01");
  EXPECT_EQ(Scalar("SELECT next_run_date::text FROM recurring_transactions WHERE id = " + id), "2026-03-05");

  auto all = repo().GetAll(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  ASSERT_EQ(all->size(), 1u);
  const auto& read = all->front();
  EXPECT_EQ(read.ID, rule.ID);
  EXPECT_EQ(read.Description, "Arriendo oficina");
  EXPECT_EQ(read.Amount, 10.01);
  EXPECT_EQ(read.AccountID, account_id_);
  EXPECT_EQ(read.CategoryID, category_id_);
  EXPECT_EQ(read.Interval, "MONTHLY");
  EXPECT_EQ(read.StartDate, Day(2026, 1, 1));
  EXPECT_EQ(read.NextRunDate, Day(2026, 3, 5));
  EXPECT_TRUE(read.IsActive);
  EXPECT_EQ(read.CreatedAt, rule.CreatedAt);
  // Only the ids of the account and category are loaded; the nested objects stay empty.
  EXPECT_FALSE(read.Account.has_value());
  EXPECT_FALSE(read.Category.has_value());
}

// Sends each bad rule through both Create and Update, because both must pass on the server's error
// with their own prefix and the right kind.
TEST_F(RecurringTransactionRepositoryTest, RefusesRulesTheTableCannotHold) {
  struct Case {
    const char* what;
    std::int64_t account;
    std::int64_t category;
    base::Date start;
    base::ErrorKind kind;
  };
  // Adding 100 to an id gives one that no row has. A default-constructed Date stands for a missing
  // start date, which is refused for another reason than a foreign key and so is reported as
  // Generic.
  const Case cases[] = {
      {"unknown account", account_id_ + 100, category_id_, Day(2026, 1, 1), base::ErrorKind::ForeignKeyViolation},
      {"unknown category", account_id_, category_id_ + 100, Day(2026, 1, 1), base::ErrorKind::ForeignKeyViolation},
      {"no account at all", 0, category_id_, Day(2026, 1, 1), base::ErrorKind::ForeignKeyViolation},
      {"no start date", account_id_, category_id_, base::Date(), base::ErrorKind::Generic},
  };
  // Update needs an existing row to hit the constraints; with an unknown id it would change
  // nothing and succeed with 0.
  const auto stored = Create(NewRule("Arriendo", Day(2026, 2, 1)));
  for (const auto& c : cases) {
    auto rule = NewRule("Arriendo", Day(2026, 2, 1));
    rule.AccountID = c.account;
    rule.CategoryID = c.category;
    rule.StartDate = c.start;
    const auto made = repo().Create(ctx_, rule);
    ASSERT_FALSE(made) << c.what;
    EXPECT_TRUE(made.error().Message().starts_with("failed to create recurring transaction: ERROR: "))
        << c.what << ": " << made.error().Message();
    EXPECT_TRUE(made.error().Is(c.kind)) << c.what << ": " << made.error().Message();

    rule.ID = stored.ID;
    const auto updated = repo().Update(ctx_, rule);
    ASSERT_FALSE(updated) << c.what;
    EXPECT_TRUE(updated.error().Message().starts_with("failed to update recurring transaction: ERROR: "))
        << c.what << ": " << updated.error().Message();
    EXPECT_TRUE(updated.error().Is(c.kind)) << c.what;
  }
  // Only the valid rule is left, so no refused Create stored a row.
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "1");

  // An account or category that a rule uses cannot be deleted.
  const auto deleted = uow_->Accounts().DeleteAccount(ctx_, account_id_);
  ASSERT_FALSE(deleted);
  EXPECT_TRUE(deleted.error().Is(base::ErrorKind::ForeignKeyViolation));
}

TEST_F(RecurringTransactionRepositoryTest, TheDueListHoldsActiveRulesByNextRunDate) {
  Create(NewRule("mensual B", Day(2026, 3, 1)));
  Create(NewRule("pausada", Day(2026, 1, 1), false));
  Create(NewRule("semanal", Day(2026, 2, 10)));
  Create(NewRule("mensual A", Day(2026, 3, 1)));
  Create(NewRule("atrasada", Day(2025, 12, 24)));

  auto due = repo().GetAllActive(ctx_);
  ASSERT_TRUE(due) << due.error().Message();
  // "mensual B" and "mensual A" share 1 March, and B comes first because it was created first:
  // ties follow creation, not the description.
  EXPECT_EQ(Descriptions(*due), (std::vector<std::string>{"atrasada", "semanal", "mensual B", "mensual A"}));
  for (std::size_t i = 1; i < due->size(); ++i) EXPECT_LE((*due)[i - 1].NextRunDate, (*due)[i].NextRunDate);

  auto all = repo().GetAll(ctx_);
  ASSERT_TRUE(all);
  // The full list includes the paused rule and keeps the order of creation, whatever the run dates
  // are.
  EXPECT_EQ(Descriptions(*all), (std::vector<std::string>{"mensual B", "pausada", "semanal", "mensual A", "atrasada"}));
  EXPECT_FALSE((*all)[1].IsActive);

  // A NULL active flag is no active rule.
  Run("UPDATE recurring_transactions SET is_active = NULL WHERE description = 'semanal'");
  due = repo().GetAllActive(ctx_);
  ASSERT_TRUE(due);
  EXPECT_EQ(Descriptions(*due), (std::vector<std::string>{"atrasada", "mensual B", "mensual A"}));
}

TEST_F(RecurringTransactionRepositoryTest, UpdateRewritesTheRuleButNotItsCreationTime) {
  const auto rule = Create(NewRule("Arriendo", Day(2026, 2, 1)));
  const auto other_category = InsertCategory("Servicios", "Egreso");
  auto changed = rule;
  changed.Description = "Arriendo bodega";
  changed.Amount = 300;
  changed.CategoryID = other_category;
  changed.Interval = "";
  changed.NextRunDate = Day(2026, 3, 3);
  changed.IsActive = false;
  // Cleared on purpose: the stored creation time must survive even when the caller passes an empty
  // one.
  changed.CreatedAt = base::Timestamp{};
  ASSERT_TRUE(repo().Update(ctx_, changed));

  auto all = repo().GetAll(ctx_);
  ASSERT_TRUE(all && all->size() == 1);
  const auto& read = all->front();
  EXPECT_EQ(read.Description, "Arriendo bodega");
  EXPECT_EQ(read.Amount, 300);
  EXPECT_EQ(read.CategoryID, other_category);
  EXPECT_EQ(read.Interval, "");
  EXPECT_EQ(read.NextRunDate, Day(2026, 3, 3));
  EXPECT_FALSE(read.IsActive);
  EXPECT_EQ(read.CreatedAt, rule.CreatedAt);
  EXPECT_GT(read.UpdatedAt, rule.UpdatedAt);

  // Update and Delete return the number of rows they touched, so an unknown id gives 0 and not an
  // error. The fallback of -1 keeps a real failure from passing as 0.
  auto ghost = rule;
  ghost.ID = 4242;
  EXPECT_EQ(repo().Update(ctx_, ghost).value_or(-1), 0);
  EXPECT_EQ(repo().Delete(ctx_, 4242).value_or(-1), 0);
  ASSERT_EQ(repo().Delete(ctx_, rule.ID).value_or(-1), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");
}

TEST_F(RecurringTransactionRepositoryTest, LockingARuleHoldsItsRowUntilTheTransactionEnds) {
  const auto rule = Create(NewRule("Arriendo", Day(2026, 2, 1)));
  // NOWAIT makes the probe fail at once. A plain FOR UPDATE would block this thread, which is the
  // one that has to end the locking transaction.
  const std::string try_lock =
      "SELECT id FROM recurring_transactions WHERE id = " + std::to_string(rule.ID) + " FOR UPDATE NOWAIT";
  // The probe needs its own session, since a transaction never conflicts with its own locks.
  auto other = db_.Connect();
  const auto locked = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Status {
    auto read = tx.RecurringTransactions().GetForUpdate(ctx_, rule.ID);
    if (!read) return std::unexpected(read.error());
    EXPECT_EQ(read->value_or(domain::RecurringTransaction{}).NextRunDate, Day(2026, 2, 1));
    pqxx::work probe(*other);
    EXPECT_THROW(probe.exec(try_lock), pqxx::sql_error) << "the rule must be locked by the transaction";
    return {};
  });
  ASSERT_TRUE(locked) << locked.error().Message();
  // The first probe's transaction ended with the lambda, so the same connection can start another
  // one.
  pqxx::work after(*other);
  EXPECT_NO_THROW(after.exec(try_lock));

  // A missing row is a success holding an empty optional, so callers must check both levels.
  const auto missing = repo().GetForUpdate(ctx_, 4242);
  ASSERT_TRUE(missing) << missing.error().Message();
  EXPECT_FALSE(missing->has_value());
}

TEST_F(RecurringTransactionRepositoryTest, ConcurrentRunsNeverGenerateAnOccurrenceTwice) {
  // Due on 1, 8 and 15 January when run on 15 January: three occurrences in all.
  const auto rule = Create(NewRule("Limpieza", Day(2026, 1, 1)));
  const auto today = Day(2026, 1, 15);
  std::atomic<int> generated{0};
  // One slot per thread, sized before the threads start, so they can write without a mutex.
  std::vector<std::string> failures(8);
  std::vector<std::thread> runs;
  for (std::size_t r = 0; r < failures.size(); ++r) {
    runs.emplace_back([&, r] {
      for (;;) {
        // One occurrence per transaction, as the service runs them.
        auto done = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Result<bool> {
          // The lock makes the threads take turns on the row. With a plain read, two of them could
          // both see 1 January and both count that occurrence.
          auto locked = tx.RecurringTransactions().GetForUpdate(ctx_, rule.ID);
          if (!locked) return std::unexpected(locked.error());
          // True means nothing is left to do and ends the thread; false means one occurrence was
          // generated and the loop tries again.
          if (!locked->has_value() || !(*locked)->IsActive || (*locked)->NextRunDate > today) return true;
          auto advanced = **locked;
          advanced.NextRunDate = advanced.NextRunDate.AddDays(7);
          if (auto stored = tx.RecurringTransactions().Update(ctx_, advanced); !stored) {
            return std::unexpected(stored.error());
          }
          return false;
        });
        if (!done) {
          failures[r] = done.error().Message();
          return;
        }
        if (*done) return;
        // Counted only after the transaction has succeeded, so a failed one adds nothing.
        ++generated;
      }
    });
  }
  // The failure slots are not atomic, so they may be read only after every thread has been joined.
  for (auto& run : runs) run.join();
  for (const auto& failure : failures) EXPECT_EQ(failure, "");
  EXPECT_EQ(generated.load(), 3);
  // The date moves from 1 to 8, 15 and 22 January; 22 is after the 15th, so the runs stop there.
  EXPECT_EQ(Scalar("SELECT next_run_date::text FROM recurring_transactions WHERE id = " + std::to_string(rule.ID)),
            "2026-01-22");
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
