#include "infrastructure/database/migrator.h"

#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <thread>

#include "db_test_util.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;
using testing::QueryText;
using testing::TestDatabase;

const Migration kCreateA{20250101000000, "create_a", "CREATE TABLE a (id INT PRIMARY KEY);"};
const Migration kCreateB{20250102000000, "create_b", "CREATE TABLE b (id INT); INSERT INTO a VALUES (1);"};
// Fails after two statements that must not stay applied.
const Migration kFails{20250103000000, "fails", "CREATE TABLE c (id INT); INSERT INTO a VALUES (2); SELECT 1/0;"};

class MigratorTest : public ::testing::Test {
 protected:
  base::Status Run(std::vector<Migration> scripts, MigrationOptions options = {}) {
    return RunMigrations(testing::ConnInfoOf(db_.Config()), std::move(scripts), options);
  }

  // "version dirty" of every row of the version table, or "" when it has none.
  std::string Recorded() {
    auto c = db_.Connect();
    return QueryText(*c, "SELECT string_agg(version || ' ' || dirty, ',') FROM schema_migrations");
  }

  bool TableExists(const std::string& name) {
    auto c = db_.Connect();
    return QueryText(*c, "SELECT to_regclass('public." + name + "') IS NOT NULL") == "t";
  }

  std::string RowsOfA() {
    auto c = db_.Connect();
    return QueryText(*c, "SELECT string_agg(id::text, ',' ORDER BY id) FROM a");
  }

  TestDatabase db_;
};

TEST_F(MigratorTest, AnEmptyDatabaseReachesTheLastVersionAndASecondRunChangesNothing) {
  // Given out of order on purpose: they run by version.
  auto first = Run({kCreateB, kCreateA});
  ASSERT_TRUE(first.has_value()) << first.error().Message();
  EXPECT_EQ(Recorded(), "20250102000000 false");
  EXPECT_TRUE(TableExists("b"));
  EXPECT_EQ(RowsOfA(), "1");

  // kCreateB would fail if it ran again.
  auto second = Run({kCreateA, kCreateB});
  ASSERT_TRUE(second.has_value()) << second.error().Message();
  EXPECT_EQ(Recorded(), "20250102000000 false");
  EXPECT_EQ(RowsOfA(), "1");
}

TEST_F(MigratorTest, OnlyScriptsAboveTheRecordedVersionRun) {
  ASSERT_TRUE(Run({kCreateA}).has_value());
  auto more = Run({kCreateA, kCreateB});
  ASSERT_TRUE(more.has_value()) << more.error().Message();
  EXPECT_EQ(Recorded(), "20250102000000 false");
}

TEST_F(MigratorTest, AFailingScriptLeavesNoneOfItsChangesAndADirtyVersion) {
  auto failed = Run({kCreateA, kCreateB, kFails});
  ASSERT_FALSE(failed.has_value());
  EXPECT_EQ(failed.error().Message(),
            "failed to apply migrations: migration 20250103000000_fails failed: ERROR: division by zero "
            "(SQLSTATE 22012)");
  EXPECT_EQ(Recorded(), "20250103000000 true");
  EXPECT_FALSE(TableExists("c"));
  EXPECT_EQ(RowsOfA(), "1");

  // Every later run stops at the dirty record, whatever scripts it brings.
  const Migration kFixed{kFails.version, "fails", "CREATE TABLE c (id INT);"};
  for (const auto& scripts : {std::vector{kCreateA, kCreateB, kFails}, std::vector{kCreateA, kCreateB, kFixed}}) {
    auto again = Run(scripts);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error().Message(),
              "failed to apply migrations: Dirty database version 20250103000000. Fix and force version.");
  }
  EXPECT_FALSE(TableExists("c"));
}

TEST_F(MigratorTest, ARecordedVersionNewerThanTheScriptsFails) {
  ASSERT_TRUE(Run({kCreateA, kCreateB}).has_value());
  auto older = Run({kCreateA});
  ASSERT_FALSE(older.has_value());
  EXPECT_EQ(older.error().Message(),
            "failed to apply migrations: no migration found for version 20250102000000: file does not exist");
  EXPECT_EQ(Recorded(), "20250102000000 false");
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
  EXPECT_FALSE(TableExists("schema_migrations"));
}

TEST_F(MigratorTest, ARunnerThatCannotConnectFails) {
  auto config = db_.Config();
  config.Database.Password = "Wr0ng-Pa55word";
  auto result = RunMigrations(testing::ConnInfoOf(config), {kCreateA});
  ASSERT_FALSE(result.has_value());
  EXPECT_TRUE(result.error().Message().starts_with("failed to create migrate instance: ")) << result.error().Message();
  EXPECT_EQ(result.error().Message().find("Wr0ng-Pa55word"), std::string::npos);
}

TEST_F(MigratorTest, TwoRunsAtOnceApplyEachScriptOnce) {
  // The first script takes a while, so the second runner meets the lock.
  const Migration kSlowA{kCreateA.version, kCreateA.name, "SELECT pg_sleep(0.3); " + kCreateA.sql};
  base::Status results[2];
  std::thread runners[2];
  for (int i = 0; i < 2; ++i) runners[i] = std::thread([&, i] { results[i] = Run({kSlowA, kCreateB}); });
  for (auto& runner : runners) runner.join();
  for (const auto& result : results) EXPECT_TRUE(result.has_value()) << result.error().Message();
  EXPECT_EQ(Recorded(), "20250102000000 false");
  EXPECT_EQ(RowsOfA(), "1");
}

TEST_F(MigratorTest, GivesUpWhenAnotherSessionHoldsTheLockTooLong) {
  auto holder = db_.Connect();
  pqxx::nontransaction(*holder).exec("SELECT pg_advisory_lock(" + std::to_string(MigrationLockKey(db_.Name())) + ")");
  auto blocked = Run({kCreateA}, MigrationOptions{.lock_wait = 200ms});
  ASSERT_FALSE(blocked.has_value());
  EXPECT_EQ(blocked.error().Message(), "failed to apply migrations: timeout: can't acquire database lock");
  EXPECT_FALSE(TableExists("a"));

  holder.reset();  // ends the session and its lock
  auto freed = Run({kCreateA}, MigrationOptions{.lock_wait = 5s});
  EXPECT_TRUE(freed.has_value()) << freed.error().Message();
}

TEST(MigrationLockKey, DependsOnTheDatabaseOnly) {
  EXPECT_EQ(MigrationLockKey("sorlen"), MigrationLockKey("sorlen"));
  EXPECT_NE(MigrationLockKey("sorlen"), MigrationLockKey("sorlen_test"));
}

}  // namespace
}  // namespace sorlen::infrastructure::database
