#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <thread>

#include "base/context.h"
#include "db_test_util.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/database/open_connection.h"
#include "infrastructure/database/statement.h"
#include "private_cluster.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::ConnInfoOf;
using testing::PrivateCluster;
using testing::QueryText;

constexpr auto kDeadline = 1500ms;

enum class Freezes { BeforeTheCall, DuringTheCall };
enum class Ends { AtTheDeadline, ByCancel, OnItsOwn };

struct Outcome {
  base::Status status;
  Clock::duration took{};
};

// Runs call on a thread of its own against the frozen cluster, under a context that ends as
// asked kDeadline after the call starts (canceled from yet another thread). The cluster
// thaws only when the call returns: a call that its deadline does not end never returns, and
// the test's own time limit fails it.
Outcome CallFrozen(PrivateCluster& cluster, Freezes freezes, Ends ends,
                   const std::function<base::Status(const base::Context&)>& call) {
  base::Context ctx;
  std::future<Outcome> running;
  std::future<void> canceling;
  {
    // Declared after the futures so that the server thaws before they are waited for,
    // however this block ends.
    std::optional<PrivateCluster::Freeze> frozen;
    if (freezes == Freezes::BeforeTheCall) frozen.emplace(cluster);
    const auto start = Clock::now();
    ctx = ends == Ends::AtTheDeadline ? base::Context::Background().WithDeadline(start + kDeadline)
                                      : base::Context::Background().WithCancel();
    running = std::async(std::launch::async, [&call, &ctx, start] {
      auto status = call(ctx);
      return Outcome{std::move(status), Clock::now() - start};
    });
    if (ends == Ends::ByCancel) {
      canceling = std::async(std::launch::async, [&ctx, start] {
        std::this_thread::sleep_until(start + kDeadline);
        ctx.Cancel();
      });
    }
    if (freezes == Freezes::DuringTheCall) {
      std::this_thread::sleep_until(start + 300ms);
      frozen.emplace(cluster);
    }
    running.wait();
  }
  return running.get();
}

std::string Millis(Clock::duration took) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) + " ms";
}

int BackendPid(Lease& lease) { return lease.Connection().backendpid(); }

base::Status Execute(const base::Context& ctx, Lease& lease, const std::string& sql) {
  return RunStatement(ctx, lease, [&] { pqxx::nontransaction(lease.Connection()).exec(sql); });
}

base::Status Borrow(const base::Context& ctx, Pool& pool, Lease&) {
  auto lease = pool.Acquire(ctx);
  if (!lease) return std::unexpected(lease.error());
  return {};
}

Lease Take(Pool& pool) {
  auto lease = pool.Acquire(base::Context::Background());
  if (!lease) throw std::runtime_error(lease.error().Message());
  return std::move(*lease);
}

// A server that stops answering, at any point of a call, ends the call at its deadline or
// cancellation; once it answers again the pool serves with fresh connections.
TEST(FrozenServer, CallsEndOnTimeAndThePoolRecoversAfterTheThaw) {
  PrivateCluster cluster;
  struct Case {
    const char* what;
    PoolOptions options;
    Freezes freezes;
    Ends ends;
    // On the running server: leaves the pool as the call must meet it, and names the backend
    // that the call breaks off (0 for none).
    std::function<int(Pool&, Lease& held)> prepare;
    std::function<base::Status(const base::Context&, Pool&, Lease& held)> call;
    const char* message;
  };
  const auto hold = [](Pool& pool, Lease& held) {
    held = Take(pool);
    return BackendPid(held);
  };
  const auto nothing = [](Pool&, Lease&) { return 0; };
  const auto ping = [](const base::Context& ctx, Pool& pool, Lease&) { return pool.Ping(ctx); };
  const Case kCases[] = {
      {"a statement running when the server freezes", {.min_connections = 0}, Freezes::DuringTheCall,
       Ends::AtTheDeadline, hold,
       [](const base::Context& ctx, Pool&, Lease& held) { return Execute(ctx, held, "SELECT pg_sleep(30)"); },
       "context deadline exceeded"},
      {"a statement sent to a frozen server, then canceled", {.min_connections = 0}, Freezes::BeforeTheCall,
       Ends::ByCancel, hold, [](const base::Context& ctx, Pool&, Lease& held) { return Execute(ctx, held, "SELECT 1"); },
       "context canceled"},
      {"a new connection", {.min_connections = 0}, Freezes::BeforeTheCall, Ends::AtTheDeadline, nothing, ping,
       "context deadline exceeded"},
      {"a new connection, canceled", {.min_connections = 0}, Freezes::BeforeTheCall, Ends::ByCancel, nothing, ping,
       "context canceled"},
      {"the ping of an idle connection before it is lent", {.min_connections = 0, .ping_after_idle = 0ms},
       Freezes::BeforeTheCall, Ends::AtTheDeadline,
       [](Pool& pool, Lease&) {
         Lease idle = Take(pool);
         return BackendPid(idle);
       },
       Borrow, "context deadline exceeded"},
      {"a wait for a free connection", {.max_connections = 1, .min_connections = 0}, Freezes::BeforeTheCall,
       Ends::AtTheDeadline,
       [](Pool& pool, Lease& held) {
         held = Take(pool);
         return 0;  // the call leaves it alone
       },
       Borrow, "context deadline exceeded"},
      {"connecting at start-up", {.min_connections = 0}, Freezes::BeforeTheCall, Ends::AtTheDeadline, nothing,
       [&cluster](const base::Context& ctx, Pool&, Lease&) -> base::Status {
         auto pool = Connect(ctx, cluster.Config());
         if (!pool) return std::unexpected(pool.error());
         return {};
       },
       "failed to ping the database: context deadline exceeded"},
  };

  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    auto created = Pool::Create(ConnInfoOf(cluster.Config()), c.options);
    ASSERT_TRUE(created.has_value()) << created.error().Message();
    auto& pool = **created;
    Lease held;
    const int broken_off = c.prepare(pool, held);

    const auto outcome =
        CallFrozen(cluster, c.freezes, c.ends, [&](const base::Context& ctx) { return c.call(ctx, pool, held); });
    ::testing::Test::RecordProperty(c.what, Millis(outcome.took));
    ASSERT_FALSE(outcome.status.has_value());
    EXPECT_EQ(outcome.status.error().Message(), c.message);
    EXPECT_TRUE(c.ends == Ends::ByCancel ? base::IsCanceled(outcome.status.error())
                                         : base::IsDeadline(outcome.status.error()));

    // After the thaw: the connection the call broke off is never lent again.
    held.Release();
    auto pid = RunOnPool(base::Context::Background().WithTimeout(10s), pool,
                         [](pqxx::connection_base& c) { return QueryText(c, "SELECT pg_backend_pid()"); });
    ASSERT_TRUE(pid.has_value()) << pid.error().Message();
    if (broken_off != 0) {
      EXPECT_NE(*pid, std::to_string(broken_off));
    }
    EXPECT_EQ(pool.Stats().open, 1);
    EXPECT_EQ(pool.Stats().idle, 1);
  }
}

// An opening that no deadline bounds, as the pool's background ones, still ends: at its own
// limit, or when its context is canceled.
TEST(FrozenServer, AnOpeningEndsAtItsLimitOrWhenCanceled) {
  PrivateCluster cluster;
  const std::string conninfo = ConnInfoOf(cluster.Config()).text;
  struct Case {
    const char* what;
    Ends ends;
    Clock::duration limit;
    const char* message;
  };
  const Case kCases[] = {
      {"the limit", Ends::OnItsOwn, kDeadline, "timeout expired while connecting"},
      {"a cancel", Ends::ByCancel, 1h, "context canceled"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto outcome = CallFrozen(cluster, Freezes::BeforeTheCall, c.ends, [&](const base::Context& ctx) {
      auto opened = OpenConnection(ctx, conninfo, Clock::now() + c.limit);
      return opened ? base::Status() : std::unexpected(opened.error());
    });
    ::testing::Test::RecordProperty(c.what, Millis(outcome.took));
    EXPECT_GE(outcome.took, kDeadline);
    ASSERT_FALSE(outcome.status.has_value());
    EXPECT_EQ(outcome.status.error().Message(), c.message);
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::database
