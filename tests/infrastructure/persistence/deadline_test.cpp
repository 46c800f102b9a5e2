/*
 * Runs work under short deadlines against a PostgreSQL server and checks that it stops in time
 * with a deadline error. A slow statement or a row lock keeps the server busy, or a full pool
 * keeps the caller waiting, and SleepStillRunning asks the server whether the sleep really ended.
 * What a stop leaves behind is checked too: a usable pool, and a transaction that can only roll
 * back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "infrastructure/persistence/db/pool_dbtx.h"
#include "infrastructure/persistence/db/tx.h"
#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using namespace std::chrono_literals;
using sorlen::testing::OpenPool;
using sorlen::testing::PersistenceTest;

// Far longer than any test waits: a statement that is not stopped shows as a hang.
constexpr char kSlow[] = "SELECT pg_sleep(60)";

class DeadlineTest : public PersistenceTest {
 protected:
  // Whether the server still runs a sleep of this database, waiting a little for a cancel to land.
  bool SleepStillRunning() {
    // 100 tries 50 ms apart give a cancel about five seconds to land, far less than the 60 seconds
    // the sleep would last by itself.
    for (int i = 0; i < 100; ++i) {
      // This query's own text holds the pattern it looks for, so its own backend is left out or
      // the count would never reach 0.
      if (Scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND state = 'active' "
                 "AND query LIKE '%pg_sleep(60)%' AND pid <> pg_backend_pid()") == "0") {
        return false;
      }
      std::this_thread::sleep_for(50ms);
    }
    return true;
  }
};

TEST_F(DeadlineTest, StopsAStatementOnThePool) {
  db::PoolDBTX dbtx(pool_);
  const auto slept = dbtx.Exec(ctx_.WithTimeout(300ms), kSlow, {});
  ASSERT_FALSE(slept);
  EXPECT_TRUE(base::IsDeadline(slept.error())) << slept.error().Message();
  EXPECT_FALSE(SleepStillRunning());
  // The pool's connections still work.
  EXPECT_TRUE(dbtx.Exec(ctx_, "SELECT 1", {}));
}

TEST_F(DeadlineTest, StopsAStatementInsideATransactionWhichThenCannotCommit) {
  auto tx = db::Tx::Begin(ctx_, *pool_);
  ASSERT_TRUE(tx) << tx.error().Message();
  ASSERT_TRUE((*tx)->Exec(ctx_, "INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
                                "VALUES ('Caja', 'Ahorros', 1, now(), now())",
                          {}));
  const auto slept = (*tx)->Exec(ctx_.WithTimeout(300ms), kSlow, {});
  ASSERT_FALSE(slept);
  EXPECT_TRUE(base::IsDeadline(slept.error())) << slept.error().Message();
  EXPECT_FALSE(SleepStillRunning());
  // PostgreSQL answers COMMIT with a rollback once a statement of the transaction has failed. ctx_
  // is used here without the 300 ms limit, so the refusal comes from the transaction's state.
  const auto committed = (*tx)->Commit(ctx_);
  ASSERT_FALSE(committed);
  EXPECT_EQ(committed.error().Message(), "commit unexpectedly resulted in rollback");
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts"), "0");
  const auto late = (*tx)->Exec(ctx_, "SELECT 1", {});
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().Message(), "tx is closed");
}

TEST_F(DeadlineTest, StopsARepositoryStatementWaitingForALockInRunInTransaction) {
  const std::string id = Scalar(
      "INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
      "VALUES ('Caja', 'Ahorros', 1, now(), now()) RETURNING id");
  auto locker = db_.Connect();
  // The row lock lasts until holding commits below, after the status checks, so only the deadline
  // can end the update's wait.
  pqxx::work holding(*locker);
  holding.exec("SELECT 1 FROM accounts WHERE id = " + id + " FOR UPDATE");

  // One 500 ms budget covers the begin and both statements, since the lambda uses this same ctx.
  const auto ctx = ctx_.WithTimeout(500ms);
  const auto status = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    domain::Account other;
    other.Name = "Banco";
    other.Type = "Corriente";
    if (auto made = tx.Accounts().CreateAccount(ctx, other); !made) return made;
    domain::Account locked;
    locked.ID = std::stoll(id);
    locked.Name = "Caja renombrada";
    locked.Type = "Ahorros";
    if (auto updated = tx.Accounts().UpdateAccount(ctx, locked); !updated) return base::Fail(updated.error());
    return {};
  });
  ASSERT_FALSE(status);
  EXPECT_TRUE(base::IsDeadline(status.error())) << status.error().Message();
  holding.commit();
  // Banco was inserted before the update got stuck, so its absence shows that the whole unit was
  // rolled back.
  EXPECT_EQ(Scalar("SELECT string_agg(name, ',') FROM accounts"), "Caja");
}

TEST_F(DeadlineTest, BoundsTheWaitForAPooledConnection) {
  infrastructure::database::PoolOptions options;
  options.max_connections = 1;
  options.min_connections = 0;
  auto pool = OpenPool(db_.Config(), options);
  // The lease takes the pool's only connection and is held to the end of the test, so both waits
  // below can end only by deadline.
  auto held = pool->Acquire(ctx_);
  ASSERT_TRUE(held);
  db::PoolDBTX dbtx(pool);
  const auto waited = dbtx.Exec(ctx_.WithTimeout(200ms), "SELECT 1", {});
  ASSERT_FALSE(waited);
  EXPECT_TRUE(base::IsDeadline(waited.error())) << waited.error().Message();

  auto unit = NewUnitOfWork(pool);
  const auto begun = unit->RunInTransaction(ctx_.WithTimeout(200ms), [](domain::UnitOfWork&) -> base::Status {
    return {};
  });
  ASSERT_FALSE(begun);
  EXPECT_EQ(begun.error().Message(), "failed to begin transaction: context deadline exceeded");
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
