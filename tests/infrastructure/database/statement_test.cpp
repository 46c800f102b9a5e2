/*
 * Runs real statements against a test database to pin down how a context, a leased connection and
 * the error mapping work together. The fixture tests share one lease: a statement is made to fail
 * by deadline, cancellation or server error, the resulting error's kind and text are checked, and
 * most of them then run a second statement on the same connection to show it survived. The
 * remaining tests need no fixture: they feed library exceptions straight to the mapping, or let
 * RunOnPool borrow the connection itself.
 */
#include "infrastructure/database/statement.h"

#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <optional>
#include <thread>

#include "base/context.h"
#include "db_test_util.h"
#include "infrastructure/database/database_error.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;
using testing::MakePool;
using testing::QueryText;
using testing::TestDatabase;

// Googletest builds a new fixture object for each test, so the pool and lease of one test are not
// reused by the next.
class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pool_ = MakePool(db_, PoolOptions{.min_connections = 0});
    auto lease = pool_->Acquire(base::Context::Background());
    // A fatal failure here makes googletest skip the test body, so no test runs on the
    // default-constructed lease.
    ASSERT_TRUE(lease.has_value()) << lease.error().Message();
    lease_ = std::move(*lease);
  }

  // Five seconds is far beyond the 200ms limits used below, so success can only mean the statement
  // was left to finish. The nontransaction opens no transaction block, so an interrupted sleep
  // leaves nothing to roll back.
  base::Status Sleep(const base::Context& ctx) {
    return RunStatement(ctx, lease_, [&] { pqxx::nontransaction(lease_.Connection()).exec("SELECT pg_sleep(5)"); });
  }

  // The connection still answers, with no setting left over from the statement before.
  void ExpectUsable() {
    auto answer = RunStatement(base::Context::Background(), lease_, [&] {
      return QueryText(lease_.Connection(), "SELECT 41 + 1");
    });
    ASSERT_TRUE(answer.has_value()) << answer.error().Message();
    EXPECT_EQ(*answer, "42");
    // Read directly on the connection, outside RunStatement, so it shows what the session was left
    // with. In PostgreSQL 0 means no timeout.
    EXPECT_EQ(QueryText(lease_.Connection(), "SHOW statement_timeout"), "0");
  }

  // Members are destroyed in reverse order: the lease first, then the fixture's hold on the pool,
  // then the database. Keep this order, since each one depends on the one above it.
  TestDatabase db_;
  std::shared_ptr<Pool> pool_;
  Lease lease_;
};

TEST_F(StatementTest, ADeadlineStopsTheStatementOnTheServer) {
  auto slept = Sleep(base::Context::Background().WithTimeout(200ms));
  // A statement the server did not stop would have slept its five seconds and succeeded.
  ASSERT_FALSE(slept.has_value());
  EXPECT_TRUE(base::IsDeadline(slept.error()));
  EXPECT_EQ(slept.error().Message(), "context deadline exceeded");
  ExpectUsable();
}

TEST_F(StatementTest, CancelingTheContextStopsTheStatement) {
  auto ctx = base::Context::Background().WithCancel();
  // The main thread is blocked inside the statement, so the cancel has to come from another one.
  std::thread canceler([&] {
    std::this_thread::sleep_for(200ms);
    ctx.Cancel();
  });
  auto slept = Sleep(ctx);
  // Join before any assertion: a failed ASSERT returns from the test, and destroying a thread that
  // is still joinable terminates the process. The thread also uses ctx by reference.
  canceler.join();
  ASSERT_FALSE(slept.has_value());
  EXPECT_TRUE(base::IsCanceled(slept.error()));
  EXPECT_EQ(slept.error().Message(), "context canceled");
  ExpectUsable();
}

TEST_F(StatementTest, ADeadlineStopsAStatementInsideATransaction) {
  {
    // The block must close before ExpectUsable, because PostgreSQL refuses further statements in a
    // transaction once one has failed.
    pqxx::work tx(lease_.Connection());
    auto slept = RunStatement(base::Context::Background().WithTimeout(200ms), lease_,
                              [&] { tx.exec("SELECT pg_sleep(5)"); });
    ASSERT_FALSE(slept.has_value());
    EXPECT_TRUE(base::IsDeadline(slept.error()));
  }  // the transaction rolls back here
  ExpectUsable();
}

TEST_F(StatementTest, AnEndedContextRunsNothing) {
  auto canceled = base::Context::Background().WithCancel();
  canceled.Cancel();
  // Two ways to be over before the start: canceled by hand, and a deadline one second in the past.
  const base::Context kEnded[] = {canceled, base::Context::Background().WithTimeout(-1s)};
  for (const auto& ctx : kEnded) {
    // The error alone would not show that the callback was skipped; this flag does.
    bool ran = false;
    auto result = RunStatement(ctx, lease_, [&] { ran = true; });
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(ran);
  }
}

TEST_F(StatementTest, ServerErrorsKeepTheirKind) {
  {
    // Scoped because libpqxx allows one open transaction object per connection, and every case
    // below opens its own. Parent row 1 makes the second insert of 1 a duplicate, while child
    // value 7 has no parent. The constraint names in the expected messages are PostgreSQL's
    // defaults for these tables.
    pqxx::nontransaction setup(lease_.Connection());
    setup.exec("CREATE TABLE parent (id INT PRIMARY KEY); CREATE TABLE child (parent_id INT REFERENCES parent (id));"
               "INSERT INTO parent VALUES (1)");
  }
  struct Case {
    const char* sql;
    base::ErrorKind kind;
    const char* message;
    const char* sqlstate;  // kept as the error's code, for callers that test the server's answer
  };
  // The two DO blocks raise their SQLSTATE by hand, so lock timeout and startup are covered
  // without a second session or a restart. The session itself stays up even for 57P03, which is
  // why the next case can use the same lease.
  const Case kCases[] = {
      {"INSERT INTO parent VALUES (1)", base::ErrorKind::UniqueViolation,
       "ERROR: duplicate key value violates unique constraint \"parent_pkey\" (SQLSTATE 23505)", "23505"},
      {"INSERT INTO child VALUES (7)", base::ErrorKind::ForeignKeyViolation,
       "ERROR: insert or update on table \"child\" violates foreign key constraint \"child_parent_id_fkey\" "
       "(SQLSTATE 23503)",
       "23503"},
      {"SELEC 1", base::ErrorKind::Database, "ERROR: syntax error at or near \"SELEC\" (SQLSTATE 42601)", "42601"},
      {"SELECT pg_xact_status('999999999999'::xid8)", base::ErrorKind::Database,
       "ERROR: transaction ID 999999999999 is in the future (SQLSTATE 22023)", "22023"},
      // What a person can act on: another session holds the rows, or the server is not there.
      {"DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = '55P03', MESSAGE = 'canceling statement due to lock timeout'; END $$",
       base::ErrorKind::Busy, "ERROR: canceling statement due to lock timeout (SQLSTATE 55P03)", "55P03"},
      {"DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = '57P03', MESSAGE = 'the database system is starting up'; END $$",
       base::ErrorKind::ConnectionLost, "ERROR: the database system is starting up (SQLSTATE 57P03)", "57P03"},
      // The server's own statement timeout means the same as our deadline; the failed
      // implicit transaction takes the SET back with it.
      {"SET statement_timeout = 50; SELECT pg_sleep(2)", base::ErrorKind::DeadlineExceeded,
       "context deadline exceeded", "57014"},
  };
  for (const auto& c : kCases) {
    auto result = RunStatement(base::Context::Background(), lease_, [&] {
      pqxx::nontransaction(lease_.Connection()).exec(c.sql);
    });
    ASSERT_FALSE(result.has_value()) << c.sql;
    EXPECT_TRUE(result.error().Is(c.kind)) << c.sql << ": " << result.error().Message();
    EXPECT_EQ(result.error().Message(), c.message) << c.sql;
    // The code is checked apart from the text because the text may not show it: the timeout case
    // reads only "context deadline exceeded" yet still carries 57014.
    EXPECT_TRUE(result.error().HasCode(c.sqlstate)) << c.sql;
  }
  ExpectUsable();
}

// The library's own failures that a person can act on keep a mark of it; the text stays.
TEST(DatabaseError, ConnectionsAndConflictsAreMarked) {
  struct Case {
    const char* what;
    // Holds the exception without throwing it, in the form ToError takes.
    std::exception_ptr failure;
    // Empty when the error should be neither ConnectionLost nor Busy.
    std::optional<base::ErrorKind> mark;
  };
  const Case kCases[] = {
      {"connection lost", std::make_exception_ptr(pqxx::broken_connection("Could not obtain client encoding: not connected.")),
       base::ErrorKind::ConnectionLost},
      {"deadlock", std::make_exception_ptr(pqxx::deadlock_detected("ERROR:  deadlock detected")), base::ErrorKind::Busy},
      {"serialization", std::make_exception_ptr(pqxx::serialization_failure("ERROR:  could not serialize access")),
       base::ErrorKind::Busy},
      {"commit in doubt", std::make_exception_ptr(pqxx::in_doubt_error("commit in doubt")), std::nullopt},
      {"other failure", std::make_exception_ptr(pqxx::failure("something else")), std::nullopt},
  };
  for (const Case& c : kCases) {
    const base::Error error = ToError(c.failure);
    // The mark comes on top of the Database kind, so one error answers to both.
    EXPECT_TRUE(error.Is(base::ErrorKind::Database)) << c.what;
    for (const base::ErrorKind kind : {base::ErrorKind::ConnectionLost, base::ErrorKind::Busy}) {
      // An empty optional equals no kind, so unmarked cases must answer false twice. For the
      // deadlock, ConnectionLost must be false and Busy true.
      EXPECT_EQ(error.Is(kind), c.mark == kind) << c.what;
    }
  }
}

TEST(RunOnPool, RunsOnAConnectionOfThePoolAndGivesItBack) {
  TestDatabase db;
  auto pool = MakePool(db, PoolOptions{.min_connections = 0});
  auto answer = RunOnPool(base::Context::Background(), *pool, [](pqxx::connection_base& c) { return QueryText(c, "SELECT 6 * 7"); });
  ASSERT_TRUE(answer.has_value()) << answer.error().Message();
  EXPECT_EQ(*answer, "42");
  // One idle connection after the call shows that it was handed back.
  EXPECT_EQ(pool->Stats().idle, 1);

  auto slept = RunOnPool(base::Context::Background().WithTimeout(100ms), *pool,
                         [](pqxx::connection_base& c) { pqxx::nontransaction(c).exec("SELECT pg_sleep(5)"); });
  ASSERT_FALSE(slept.has_value());
  EXPECT_TRUE(base::IsDeadline(slept.error()));
}

TEST(DatabaseError, NoRowsIsTellable) {
  EXPECT_TRUE(base::IsNoRows(NoRowsError()));
  EXPECT_EQ(NoRowsError().Message(), "no rows in result set");
}

}  // namespace
}  // namespace sorlen::infrastructure::database
