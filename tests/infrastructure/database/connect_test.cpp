#include "infrastructure/database/connect.h"

#include <gtest/gtest.h>

#include <pqxx/pqxx>

#include "base/context.h"
#include "db_test_util.h"
#include "infrastructure/database/migrator.h"
#include "infrastructure/database/statement.h"

namespace sorlen::infrastructure::database {
namespace {

using testing::QueryText;
using testing::TestDatabase;

std::string Show(Pool& pool, const std::string& setting) {
  auto lease = pool.Acquire(base::Context::Background());
  if (!lease) return "acquire failed: " + lease.error().Message();
  auto value = RunStatement(base::Context::Background(), *lease, [&] {
    return QueryText(lease->Connection(), "SHOW " + setting);
  });
  return value ? *value : value.error().Message();
}

TEST(Connect, SessionsUseTheConfiguredTimeZoneAndSchema) {
  TestDatabase db;
  auto pool = Connect(base::Context::Background(), db.Config());
  ASSERT_TRUE(pool.has_value()) << pool.error().Message();
  EXPECT_EQ(Show(**pool, "TimeZone"), "America/Guayaquil");
  EXPECT_EQ(Show(**pool, "search_path"), "public");
  EXPECT_EQ(Show(**pool, "client_encoding"), "UTF8");
}

// A login role with a given password, dropped at the end. Declare it before the test
// database so that the database (holding the role's grants) goes first.
class TestRole {
 public:
  TestRole(const std::string& name, const std::string& password) : name_(name) {
    auto admin = pqxx::connection(testing::ConnInfoOf(testing::TestServerConfig()).text);
    pqxx::nontransaction(admin).exec("CREATE ROLE " + admin.quote_name(name_) + " LOGIN PASSWORD " +
                                     admin.quote(password));
  }
  ~TestRole() {
    try {
      testing::AdminExec("DROP ROLE IF EXISTS \"" + name_ + "\"");
    } catch (const std::exception&) {
    }
  }
  TestRole(const TestRole&) = delete;
  TestRole& operator=(const TestRole&) = delete;

 private:
  std::string name_;
};

TEST(Connect, PasswordsWithURLCharactersConnectForThePoolAndTheMigrationRun) {
  const std::string kPasswords[] = {"p@ss:w/rd?%", "100%25?a=b&c/d@e:f", "quote' back\\slash blank ñ"};
  int n = 0;
  for (const auto& password : kPasswords) {
    const std::string role = "sorlen_test_role_" + std::to_string(getpid()) + "_" + std::to_string(n++);
    TestRole login(role, password);
    TestDatabase db;
    {
      auto admin = db.Connect();
      pqxx::nontransaction(*admin).exec("GRANT ALL ON SCHEMA public TO " + admin->quote_name(role));
    }
    auto config = db.Config();
    config.Database.User = role;
    config.Database.Password = password;

    auto pool = Connect(base::Context::Background(), config);
    ASSERT_TRUE(pool.has_value()) << password << ": " << pool.error().Message();
    EXPECT_EQ(Show(**pool, "session_authorization"), role) << password;
    auto migrated = RunMigrations((*pool)->ConnectionInfo(), {{1, "create_a", "CREATE TABLE a (id INT)"}});
    EXPECT_TRUE(migrated.has_value()) << password << ": " << migrated.error().Message();
  }
}

TEST(Connect, FailsToPingWithoutShowingThePassword) {
  TestDatabase db;
  struct Case {
    const char* what;
    void (*change)(config::Database&);
    const char* want;
  };
  const Case kCases[] = {
      {"wrong password", [](config::Database& d) { d.Password = "Wr0ng-Pa55word"; }, "password authentication failed"},
      {"unreachable server", [](config::Database& d) { d.Host = "127.0.0.1", d.Port = 1; }, "Connection refused"},
      {"no such database", [](config::Database& d) { d.Name += "_missing"; }, "does not exist"},
  };
  for (const auto& c : kCases) {
    auto config = db.Config();
    c.change(config.Database);
    auto pool = Connect(base::Context::Background(), config);
    ASSERT_FALSE(pool.has_value()) << c.what;
    const std::string& text = pool.error().Message();
    EXPECT_TRUE(text.starts_with("failed to ping the database: ")) << c.what << ": " << text;
    EXPECT_NE(text.find(c.want), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find(config.Database.Password), std::string::npos) << c.what << ": " << text;
    EXPECT_TRUE(pool.error().Is(base::ErrorKind::ConnectionLost)) << c.what << ": a person is told to try again";
  }
}

TEST(Connect, APingBoundByAnEndedContextFailsWithTheContextsError) {
  TestDatabase db;
  auto ctx = base::Context::Background().WithCancel();
  ctx.Cancel();
  auto pool = Connect(ctx, db.Config());
  ASSERT_FALSE(pool.has_value());
  EXPECT_EQ(pool.error().Message(), "failed to ping the database: context canceled");
  EXPECT_TRUE(base::IsCanceled(pool.error()));
}

}  // namespace
}  // namespace sorlen::infrastructure::database
