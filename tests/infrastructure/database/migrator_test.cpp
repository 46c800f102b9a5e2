#include "infrastructure/database/migrator.h"

#include <gtest/gtest.h>

#include <future>
#include <pqxx/pqxx>
#include <thread>

#include "db_test_util.h"
#include "private_cluster.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;
using testing::PrivateCluster;
using testing::QueryText;
using testing::TestDatabase;

const Migration kCreateA{20250101000000, "create_a", "CREATE TABLE a (id INT PRIMARY KEY);"};
const Migration kCreateB{20250102000000, "create_b", "CREATE TABLE b (id INT); INSERT INTO a VALUES (1);"};
// Fails after two statements that must not stay applied.
const Migration kFails{20250103000000, "fails", "CREATE TABLE c (id INT); INSERT INTO a VALUES (2); SELECT 1/0;"};

// "version dirty" of every row of the version table, or "" when it has none.
std::string Recorded(pqxx::connection_base& c) {
  return QueryText(c, "SELECT string_agg(version || ' ' || dirty, ',') FROM schema_migrations");
}

bool Exists(pqxx::connection_base& c, const std::string& name) {
  return QueryText(c, "SELECT to_regclass('public." + name + "') IS NOT NULL") == "t";
}

std::string RowsOfA(pqxx::connection_base& c) {
  return QueryText(c, "SELECT string_agg(id::text, ',' ORDER BY id) FROM a");
}

class MigratorTest : public ::testing::Test {
 protected:
  base::Status Run(std::vector<Migration> scripts, MigrationOptions options = {}) {
    return RunMigrations(testing::ConnInfoOf(db_.Config()), std::move(scripts), options);
  }

  TestDatabase db_;
  std::unique_ptr<pqxx::connection> conn_ = db_.Connect();
};

TEST_F(MigratorTest, AnEmptyDatabaseReachesTheLastVersionAndASecondRunChangesNothing) {
  // Given out of order on purpose: they run by version.
  auto first = Run({kCreateB, kCreateA});
  ASSERT_TRUE(first.has_value()) << first.error().Message();
  EXPECT_EQ(Recorded(*conn_), "20250102000000 false");
  EXPECT_TRUE(Exists(*conn_, "b"));
  EXPECT_EQ(RowsOfA(*conn_), "1");

  // kCreateB would fail if it ran again.
  auto second = Run({kCreateA, kCreateB});
  ASSERT_TRUE(second.has_value()) << second.error().Message();
  EXPECT_EQ(Recorded(*conn_), "20250102000000 false");
  EXPECT_EQ(RowsOfA(*conn_), "1");
}

TEST_F(MigratorTest, OnlyScriptsAboveTheRecordedVersionRun) {
  ASSERT_TRUE(Run({kCreateA}).has_value());
  auto more = Run({kCreateA, kCreateB});
  ASSERT_TRUE(more.has_value()) << more.error().Message();
  EXPECT_EQ(Recorded(*conn_), "20250102000000 false");
}

TEST(MigratorFailure, AFailingScriptLeavesTheLastVersionCleanAndRunsAgainNextTime) {
  struct Case {
    const char* what;
    Migration script;
    const char* message;
  };
  const Case kCases[] = {
      {"a statement fails after two that succeeded", kFails,
       "failed to apply migrations: migration 20250103000000_fails failed: ERROR: division by zero (SQLSTATE 22012)"},
      {"work the server refuses inside a transaction, without the mark that says so",
       {kFails.version, "fails", "CREATE TABLE c (id INT); CREATE INDEX CONCURRENTLY a_id_idx ON a (id);"},
       "failed to apply migrations: migration 20250103000000_fails failed: ERROR: CREATE INDEX CONCURRENTLY cannot "
       "run inside a transaction block (SQLSTATE 25001)"},
  };
  const Migration kFixed{kFails.version, "fails", "CREATE TABLE c (id INT);"};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TestDatabase db;
    auto run = [&](const Migration& last) {
      return RunMigrations(testing::ConnInfoOf(db.Config()), {kCreateA, kCreateB, last});
    };
    auto conn = db.Connect();
    // Every run of the failing script fails the same way and changes nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
      auto failed = run(c.script);
      ASSERT_FALSE(failed.has_value());
      EXPECT_EQ(failed.error().Message(), c.message);
      EXPECT_EQ(ClassifyMigrationFailure(failed.error()), MigrationFailure::kScript);
      EXPECT_EQ(Recorded(*conn), "20250102000000 false");
      EXPECT_FALSE(Exists(*conn, "c"));
      EXPECT_EQ(RowsOfA(*conn), "1");
    }
    // Once the script is right, the next run applies it.
    auto fixed = run(kFixed);
    ASSERT_TRUE(fixed.has_value()) << fixed.error().Message();
    EXPECT_EQ(Recorded(*conn), "20250103000000 false");
  }
}

TEST_F(MigratorTest, AScriptMarkedToRunOutsideATransactionRunsUnderADirtyMark) {
  const Migration kIndex{20250103000000, "index_a",
                         "-- no transaction: the index is built without holding writes back\n"
                         "CREATE INDEX CONCURRENTLY a_id_idx ON a (id)"};
  auto indexed = Run({kCreateA, kCreateB, kIndex});
  ASSERT_TRUE(indexed.has_value()) << indexed.error().Message();
  EXPECT_EQ(Recorded(*conn_), "20250103000000 false");
  EXPECT_TRUE(Exists(*conn_, "a_id_idx"));

  // Such work is not undone by a rollback: a script of it that fails stays dirty for a person.
  const Migration kBroken{20250104000000, "index_missing", "-- no transaction\nCREATE INDEX CONCURRENTLY z_idx ON z (id)"};
  auto failed = Run({kCreateA, kCreateB, kIndex, kBroken});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(Recorded(*conn_), "20250104000000 true");
}

// A dirty record, left by a script outside a transaction or by an earlier version of the
// runner, stops every run until a person repairs it, whatever scripts the run brings.
TEST_F(MigratorTest, EveryRunStopsAtADirtyRecord) {
  ASSERT_TRUE(Run({kCreateA, kCreateB}).has_value());
  {
    auto c = db_.Connect();
    pqxx::nontransaction(*c).exec("UPDATE schema_migrations SET dirty = true");
  }
  const Migration kCreateC{kFails.version, "create_c", "CREATE TABLE c (id INT);"};
  for (const auto& scripts : {std::vector{kCreateA, kCreateB}, std::vector{kCreateA, kCreateB, kCreateC}}) {
    auto again = Run(scripts);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().Message(),
              "failed to apply migrations: Dirty database version 20250102000000. Fix and force version.");
    EXPECT_EQ(ClassifyMigrationFailure(again.error()), MigrationFailure::kDirty);
  }
  EXPECT_EQ(Recorded(*conn_), "20250102000000 true");
  EXPECT_FALSE(Exists(*conn_, "c"));
}

TEST_F(MigratorTest, ARecordedVersionNewerThanTheScriptsFails) {
  ASSERT_TRUE(Run({kCreateA, kCreateB}).has_value());
  auto older = Run({kCreateA});
  ASSERT_FALSE(older.has_value());
  EXPECT_EQ(older.error().Message(),
            "failed to apply migrations: no migration found for version 20250102000000: file does not exist");
  EXPECT_EQ(ClassifyMigrationFailure(older.error()), MigrationFailure::kNewerSchema);
  EXPECT_EQ(Recorded(*conn_), "20250102000000 false");
}

TEST_F(MigratorTest, ScriptSetsThatCannotBeOpenedAreRefused) {
  struct Case {
    std::vector<Migration> scripts;
    const char* want;
  };
  const Case kCases[] = {
      {{}, "failed to open migration source: no migration scripts"},
      {{kCreateA, {kCreateA.version, "again", "SELECT 1"}},
       "failed to open migration source: two migration scripts for version 20250101000000"},
  };
  for (const auto& c : kCases) {
    auto result = Run(c.scripts);
    ASSERT_FALSE(result.has_value()) << c.want;
    EXPECT_EQ(result.error().Message(), c.want);
  }
  EXPECT_FALSE(Exists(*conn_, "schema_migrations"));
}

TEST_F(MigratorTest, ARunnerThatCannotConnectFails) {
  auto config = db_.Config();
  config.Database.Password = "Wr0ng-Pa55word";
  auto result = RunMigrations(testing::ConnInfoOf(config), {kCreateA});
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().Message().starts_with("failed to create migrate instance: ")) << result.error().Message();
  EXPECT_EQ(result.error().Message().find("Wr0ng-Pa55word"), std::string::npos);
  EXPECT_EQ(ClassifyMigrationFailure(result.error()), MigrationFailure::kServerLost);
}

TEST_F(MigratorTest, TwoRunsAtOnceApplyEachScriptOnce) {
  // The first script takes a while, so the second runner meets the lock.
  const Migration kSlowA{kCreateA.version, kCreateA.name, "SELECT pg_sleep(0.3); " + kCreateA.sql};
  base::Status results[2];
  std::thread runners[2];
  for (int i = 0; i < 2; ++i) runners[i] = std::thread([&, i] { results[i] = Run({kSlowA, kCreateB}); });
  for (auto& runner : runners) runner.join();
  for (const auto& result : results) EXPECT_TRUE(result.has_value()) << result.error().Message();
  EXPECT_EQ(Recorded(*conn_), "20250102000000 false");
  EXPECT_EQ(RowsOfA(*conn_), "1");
}

TEST_F(MigratorTest, GivesUpWhenAnotherSessionHoldsTheLockTooLong) {
  auto holder = db_.Connect();
  pqxx::nontransaction(*holder).exec("SELECT pg_advisory_lock(" + std::to_string(MigrationLockKey(db_.Name())) + ")");
  auto blocked = Run({kCreateA}, MigrationOptions{.lock_wait = 200ms});
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error().Message(), "failed to apply migrations: timeout: can't acquire database lock");
  EXPECT_EQ(ClassifyMigrationFailure(blocked.error()), MigrationFailure::kBusy);
  EXPECT_FALSE(Exists(*conn_, "a"));

  holder.reset();  // ends the session and its lock
  auto freed = Run({kCreateA}, MigrationOptions{.lock_wait = 5s});
  EXPECT_TRUE(freed.has_value()) << freed.error().Message();
}

// The fault probe's way: the server stops at once while a script runs, and starts again.
TEST(MigratorCrash, AScriptCutByAServerStopLeavesTheLastVersionCleanAndRunsAgain) {
  PrivateCluster cluster;
  auto conninfo = [&] { return testing::ConnInfoOf(cluster.Config()); };
  constexpr int kGate = 4614;
  // Waits on a lock the test holds, so that the stop lands in the middle of the script.
  const Migration kGated{20250103000000, "gated",
                         "CREATE TABLE c (id INT); INSERT INTO a VALUES (2); SELECT pg_advisory_xact_lock(" +
                             std::to_string(kGate) + "); INSERT INTO c VALUES (1);"};
  const std::vector kScripts{kCreateA, kCreateB, kGated};
  ASSERT_TRUE(RunMigrations(conninfo(), {kCreateA, kCreateB}).has_value());

  {
    pqxx::connection gate(conninfo().text);
    pqxx::nontransaction(gate).exec("SELECT pg_advisory_lock(" + std::to_string(kGate) + ")");
    auto running = std::async(std::launch::async, [&] { return RunMigrations(conninfo(), kScripts); });
    const bool waiting = testing::Eventually([&] {
      return QueryText(gate, "SELECT count(*) FROM pg_stat_activity WHERE wait_event = 'advisory'") == "1";
    });
    cluster.StopAtOnce();  // also frees a runner that never reached the gate
    ASSERT_TRUE(waiting);
    auto cut = running.get();
    ASSERT_FALSE(cut.has_value());
    EXPECT_EQ(ClassifyMigrationFailure(cut.error()), MigrationFailure::kServerLost) << cut.error().Message();
  }
  cluster.StartAgain();

  pqxx::connection c(conninfo().text);
  EXPECT_EQ(Recorded(c), "20250102000000 false");
  EXPECT_FALSE(Exists(c, "c"));
  EXPECT_EQ(RowsOfA(c), "1");

  // The gate went with the server, so the script now runs through.
  auto again = RunMigrations(conninfo(), kScripts);
  ASSERT_TRUE(again.has_value()) << again.error().Message();
  EXPECT_EQ(Recorded(c), "20250103000000 false");
  EXPECT_EQ(RowsOfA(c), "1,2");
  EXPECT_EQ(QueryText(c, "SELECT count(*) FROM c"), "1");
}

TEST(MigrationLockKey, DependsOnTheDatabaseOnly) {
  EXPECT_EQ(MigrationLockKey("sorlen"), MigrationLockKey("sorlen"));
  EXPECT_NE(MigrationLockKey("sorlen"), MigrationLockKey("sorlen_test"));
}

}  // namespace
}  // namespace sorlen::infrastructure::database
