/*
 * Drives a connection pool against a live PostgreSQL server and checks what it does when
 * connections run out, break, age or sit idle, and when it is closed. Each test makes its own
 * database and pool, then disturbs them from a second thread, from the server side or by letting
 * time pass. The outcome is read from what Acquire returns, from the pool's own counts and from
 * the server's session list. Backend pids tell a reused session from a new one, and background
 * work is awaited with Eventually.
 */
#include "infrastructure/database/pool.h"

#include <gtest/gtest.h>

#include <pqxx/pqxx>
#include <thread>
#include <vector>

#include "base/context.h"
#include "db_test_util.h"
#include "infrastructure/database/statement.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;
using testing::Eventually;
using testing::MakePool;
using testing::QueryText;
using testing::TestDatabase;

int BackendPid(Lease& lease) { return lease.Connection().backendpid(); }

// Background has no deadline, so a count above the pool's limit would wait here for good. If one
// Acquire fails, the throw destroys the vector and the leases already taken go back.
std::vector<Lease> LeaseAll(Pool& pool, int count) {
  std::vector<Lease> leases;
  for (int i = 0; i < count; ++i) {
    auto lease = pool.Acquire(base::Context::Background());
    if (!lease) throw std::runtime_error(lease.error().Message());
    leases.push_back(std::move(*lease));
  }
  return leases;
}

// Connections to the test database other than the asking one.
int ServerSessions(const TestDatabase& db) {
  auto admin = db.Connect();
  return std::stoi(QueryText(*admin,
                             "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                             "pid <> pg_backend_pid()"));
}

TEST(Pool, AcquireWaitsNoLongerThanTheDeadlineWhenAllConnectionsAreOnLoan) {
  TestDatabase db;
  auto pool = MakePool(db);
  // Ten is the limit of a pool made without options here: the request below finds nothing free and
  // may open nothing more.
  auto leases = LeaseAll(*pool, 10);
  auto waited = pool->Acquire(base::Context::Background().WithTimeout(200ms));
  ASSERT_FALSE(waited.has_value());
  EXPECT_TRUE(base::IsDeadline(waited.error()));
  EXPECT_EQ(waited.error().Message(), "context deadline exceeded");
  EXPECT_EQ(pool->Stats().open, 10);

  leases.pop_back();
  auto next = pool->Acquire(base::Context::Background().WithTimeout(5s));
  EXPECT_TRUE(next.has_value());
}

TEST(Pool, AcquireWaitEndsWhenTheContextIsCanceled) {
  TestDatabase db;
  auto pool = MakePool(db);
  auto leases = LeaseAll(*pool, 10);
  auto ctx = base::Context::Background().WithCancel();
  std::thread canceler([&] {
    std::this_thread::sleep_for(100ms);
    ctx.Cancel();
  });
  auto waited = pool->Acquire(ctx);
  // Joined before the assertions: a failed ASSERT returns from the test, and destroying a thread
  // not yet joined ends the process.
  canceler.join();
  ASSERT_FALSE(waited.has_value());
  EXPECT_TRUE(base::IsCanceled(waited.error()));
}

TEST(Pool, AWaitingAcquireGetsTheConnectionGivenBack) {
  TestDatabase db;
  auto pool = MakePool(db);
  auto leases = LeaseAll(*pool, 10);
  // Read while the lease still holds the connection; the same pid later shows that the session
  // itself was passed on, not replaced.
  const int pid = BackendPid(leases.front());
  std::thread giver([&] {
    std::this_thread::sleep_for(100ms);
    leases.front().Release();
  });
  auto waited = pool->Acquire(base::Context::Background());
  giver.join();
  ASSERT_TRUE(waited.has_value()) << waited.error().Message();
  EXPECT_EQ(BackendPid(*waited), pid);
}

TEST(Pool, OpensTheMinimumInTheBackground) {
  TestDatabase db;
  auto pool = MakePool(db);
  EXPECT_TRUE(Eventually([&] { return pool->Stats().idle == 2; }));
  EXPECT_EQ(pool->Stats().open, 2);
  EXPECT_EQ(ServerSessions(db), 2);
}

TEST(Pool, ABrokenConnectionIsDiscardedAndReplaced) {
  TestDatabase db;
  // With no minimum, nothing is opened in the background, so the count can fall to exactly 0 once
  // the broken connection is given back.
  auto pool = MakePool(db, PoolOptions{.min_connections = 0});
  auto lease = pool->Acquire(base::Context::Background());
  ASSERT_TRUE(lease.has_value());
  const int pid = BackendPid(*lease);
  // The 5000 makes the server wait up to 5 seconds for the session to end, so the statement below
  // meets a dead one.
  testing::AdminExec("SELECT pg_terminate_backend(" + std::to_string(pid) + ", 5000)");

  auto failed = RunStatement(base::Context::Background(), *lease, [&] {
    pqxx::nontransaction(lease->Connection()).exec("SELECT 1");
  });
  EXPECT_FALSE(failed.has_value());
  lease->Release();
  EXPECT_EQ(pool->Stats().open, 0);

  auto next = pool->Acquire(base::Context::Background());
  ASSERT_TRUE(next.has_value());
  EXPECT_NE(BackendPid(*next), pid);
  EXPECT_EQ(QueryText(next->Connection(), "SELECT 1"), "1");
}

TEST(Pool, AnIdleConnectionTheServerDroppedIsNotHandedOut) {
  TestDatabase db;
  // The hourly health check stays out of the test, and a ping after 0 ms of idling covers even a
  // connection just given back. Acquire itself must therefore notice the dead session.
  auto pool = MakePool(db, PoolOptions{.min_connections = 0, .health_check_period = 1h, .ping_after_idle = 0ms});
  auto lease = pool->Acquire(base::Context::Background());
  ASSERT_TRUE(lease.has_value());
  const int pid = BackendPid(*lease);
  lease->Release();
  testing::AdminExec("SELECT pg_terminate_backend(" + std::to_string(pid) + ", 5000)");

  auto next = pool->Acquire(base::Context::Background());
  ASSERT_TRUE(next.has_value()) << next.error().Message();
  EXPECT_NE(BackendPid(*next), pid);
  EXPECT_EQ(QueryText(next->Connection(), "SELECT 1"), "1");
}

TEST(Pool, AConnectionPastItsLifetimeIsClosedWhenGivenBack) {
  TestDatabase db;
  auto pool = MakePool(db, PoolOptions{.min_connections = 0, .max_lifetime = 1ms});
  auto lease = pool->Acquire(base::Context::Background());
  ASSERT_TRUE(lease.has_value());
  const int pid = BackendPid(*lease);
  std::this_thread::sleep_for(5ms);
  lease->Release();
  EXPECT_EQ(pool->Stats().open, 0);
  auto next = pool->Acquire(base::Context::Background());
  ASSERT_TRUE(next.has_value());
  EXPECT_NE(BackendPid(*next), pid);
}

TEST(Pool, IdleConnectionsAboveTheMinimumAreClosed) {
  TestDatabase db;
  auto pool = MakePool(db, PoolOptions{.min_connections = 1, .max_idle = 50ms, .health_check_period = 100ms});
  LeaseAll(*pool, 4);  // given back at once
  EXPECT_TRUE(Eventually([&] { return pool->Stats().open == 1; }));
  // Checked apart from the pool's count, since the server may end a session a little after the
  // pool has dropped it.
  EXPECT_TRUE(Eventually([&] { return ServerSessions(db) == 1; }));
}

TEST(Pool, TheHealthCheckReplacesIdleConnectionsTheServerDropped) {
  TestDatabase db;
  auto pool = MakePool(db, PoolOptions{.health_check_period = 100ms});
  // Both must be open before the kill, or one opened later would survive it and prove nothing.
  ASSERT_TRUE(Eventually([&] { return pool->Stats().idle == 2; }));
  testing::AdminExec("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = '" + db.Name() + "'");
  // The kill waits for the old sessions to end, so the two counted here are replacements.
  ASSERT_TRUE(Eventually([&] { return ServerSessions(db) == 2; }));

  // Both idle connections are fresh again: neither hands a dead session to a statement.
  auto leases = LeaseAll(*pool, 2);
  for (auto& lease : leases) {
    auto answered = RunStatement(base::Context::Background(), lease, [&] { return QueryText(lease.Connection(), "SELECT 1"); });
    ASSERT_TRUE(answered.has_value()) << answered.error().Message();
  }
}

TEST(Pool, CloseEndsWaitsAndLaterAcquiresAndClosesLentConnectionsOnReturn) {
  TestDatabase db;
  auto pool = MakePool(db);
  auto leases = LeaseAll(*pool, 10);
  // Starts as an error other than the expected one, so the test cannot pass unless the waiter
  // stored its own result.
  base::Result<Lease> waited = std::unexpected(base::Error("not run"));
  std::thread waiter([&] { waited = pool->Acquire(base::Context::Background()); });
  // Gives the waiter time to block inside Acquire, so that Close has a wait to end.
  std::this_thread::sleep_for(100ms);
  pool->Close();
  waiter.join();
  ASSERT_FALSE(waited.has_value());
  EXPECT_EQ(waited.error().Message(), "closed pool");

  auto later = pool->Acquire(base::Context::Background());
  ASSERT_FALSE(later.has_value());
  EXPECT_EQ(later.error().Message(), "closed pool");

  // A connection still on loan keeps working until it is given back.
  EXPECT_EQ(QueryText(leases.front().Connection(), "SELECT 1"), "1");
  leases.clear();
  EXPECT_EQ(pool->Stats().open, 0);
  EXPECT_TRUE(Eventually([&] { return ServerSessions(db) == 0; }));
}

}  // namespace
}  // namespace sorlen::infrastructure::database
