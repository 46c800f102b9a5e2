#include "infrastructure/database/migration.h"

#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "base/context.h"
#include "db_test_util.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/database/migrator.h"

namespace sorlen::infrastructure::database {
namespace {

using testing::QueryText;

TEST(MigrationFromFile, ReadsVersionAndNameFromTheFileName) {
  struct Case {
    const char* file;
    std::int64_t version;
    const char* name;
  };
  const Case kCases[] = {
      {"20250612025750_create_categories_table.up.sql", 20250612025750, "create_categories_table"},
      {"1_x.postgres.up.sql", 1, "x.postgres"},
      {"7_.up.sql", 7, ""},
  };
  for (const auto& c : kCases) {
    auto migration = MigrationFromFile({c.file, "SELECT 1"});
    ASSERT_TRUE(migration.has_value()) << c.file << ": " << migration.error().Message();
    EXPECT_EQ(migration->version, c.version) << c.file;
    EXPECT_EQ(migration->name, c.name) << c.file;
    EXPECT_EQ(migration->sql, "SELECT 1") << c.file;
  }
  for (const char* bad : {"create.up.sql", "_x.up.sql", "12a_x.up.sql", "1_x.down.sql", "1_x.up.sql.bak",
                          "99999999999999999999_x.up.sql"}) {
    auto migration = MigrationFromFile({bad, ""});
    ASSERT_FALSE(migration.has_value()) << bad;
    EXPECT_EQ(migration.error().Message(), std::string("unexpected migration file name \"") + bad + "\"");
  }
}

TEST(EmbeddedMigrations, HoldEveryUpScriptInVersionOrder) {
  auto scripts = EmbeddedMigrations();
  ASSERT_TRUE(scripts.has_value()) << scripts.error().Message();
  EXPECT_EQ(scripts->size(), 51u);
  for (std::size_t i = 1; i < scripts->size(); ++i) {
    EXPECT_LT((*scripts)[i - 1].version, (*scripts)[i].version) << (*scripts)[i].name;
  }
  for (const auto& script : *scripts) EXPECT_FALSE(script.sql.empty()) << script.name;
}

// Tables with their columns and row counts, and the version table: what a run could change.
std::string SchemaSnapshot(pqxx::connection& c) {
  return QueryText(c,
                   "SELECT string_agg(t.table_name || '(' || cols.list || ')=' || "
                   "(xpath('/row/n/text()', query_to_xml(format('SELECT count(*) AS n FROM %I', t.table_name), "
                   "false, true, '')))[1]::text, '; ' ORDER BY t.table_name) "
                   "FROM information_schema.tables t, LATERAL (SELECT string_agg(column_name || ' ' || data_type, "
                   "', ' ORDER BY ordinal_position) AS list FROM information_schema.columns c "
                   "WHERE c.table_schema = 'public' AND c.table_name = t.table_name) cols "
                   "WHERE t.table_schema = 'public' AND t.table_type = 'BASE TABLE'") +
         " | " + QueryText(c, "SELECT string_agg(version || ' ' || dirty, ',') FROM schema_migrations");
}

TEST(EmbeddedMigrations, BringAnEmptyDatabaseToTheLastVersionOnce) {
  testing::TestDatabase db;
  auto pool = Connect(base::Context::Background(), db.Config());
  ASSERT_TRUE(pool.has_value()) << pool.error().Message();
  auto first = RunMigrations(**pool);
  ASSERT_TRUE(first.has_value()) << first.error().Message();

  auto scripts = EmbeddedMigrations();
  ASSERT_TRUE(scripts.has_value());
  auto c = db.Connect();
  EXPECT_EQ(QueryText(*c, "SELECT version || ' ' || dirty FROM schema_migrations"),
            std::to_string(scripts->back().version) + " false");
  const std::string before = SchemaSnapshot(*c);

  auto second = RunMigrations(**pool);
  ASSERT_TRUE(second.has_value()) << second.error().Message();
  EXPECT_EQ(SchemaSnapshot(*c), before);
}

TEST(MigratedTestDatabase, StartsAtTheLastVersion) {
  auto scripts = EmbeddedMigrations();
  ASSERT_TRUE(scripts.has_value());
  testing::MigratedTestDatabase db;
  auto c = db.Connect();
  EXPECT_EQ(QueryText(*c, "SELECT version || ' ' || dirty FROM schema_migrations"),
            std::to_string(scripts->back().version) + " false");
}

}  // namespace
}  // namespace sorlen::infrastructure::database
