#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

#include "base/context.h"
#include "db_test_util.h"
#include "infrastructure/database/connect.h"
#include "infrastructure/database/statement.h"
#include "private_cluster.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;
using testing::ConnInfoOf;
using testing::PrivateCluster;
using testing::QueryText;

constexpr auto kDeadline = 2s;
constexpr auto kSlack = 1500ms;

std::shared_ptr<Pool> MakePool(const PrivateCluster& cluster, PoolOptions options) {
  auto pool = Pool::Create(ConnInfoOf(cluster.Config()), options);
  if (!pool) throw std::runtime_error(pool.error().Message());
  return *pool;
}

base::Status Select(const base::Context& ctx, Lease& lease) {
  return RunStatement(ctx, lease, [&] { pqxx::nontransaction(lease.Connection()).exec("SELECT 1"); });
}

struct Outcome {
  std::string name;
  base::Status status;
  std::chrono::steady_clock::duration took{};
};

// A server that accepts connections but answers nothing: every road to it ends at the
// caller's deadline, and the pool works again once the server does.
TEST(HangingServer, EveryCallEndsAtItsDeadline) {
  PrivateCluster cluster;
  auto statements = MakePool(cluster, PoolOptions{.min_connections = 0});
  auto held = statements->Acquire(base::Context::Background());
  ASSERT_TRUE(held.has_value()) << held.error().Message();
  ASSERT_TRUE(Select(base::Context::Background(), *held).has_value());
  // Its idle connection is pinged before it is lent.
  auto pinged = MakePool(cluster, PoolOptions{.min_connections = 1, .ping_after_idle = 0ms});
  ASSERT_TRUE(testing::Eventually([&] { return pinged->Stats().idle == 1; }));
  auto opened = MakePool(cluster, PoolOptions{.min_connections = 0});

  const std::vector<std::pair<std::string, std::function<base::Status(const base::Context&)>>> kCalls = {
      {"statement", [&](const base::Context& ctx) { return Select(ctx, *held); }},
      {"ping before lending",
       [&](const base::Context& ctx) -> base::Status {
         auto lease = pinged->Acquire(ctx);
         if (!lease) return std::unexpected(lease.error());
         return {};
       }},
      {"open", [&](const base::Context& ctx) { return opened->Ping(ctx); }},
      {"connect",
       [&](const base::Context& ctx) -> base::Status {
         auto pool = Connect(ctx, cluster.Config());
         if (!pool) return std::unexpected(pool.error());
         return {};
       }},
  };
  std::vector<Outcome> outcomes(kCalls.size());
  {
    auto frozen = cluster.Freeze();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < kCalls.size(); ++i) {
      callers.emplace_back([&, i] {
        outcomes[i].name = kCalls[i].first;
        outcomes[i].status = kCalls[i].second(base::Context::Background().WithTimeout(kDeadline));
        outcomes[i].took = std::chrono::steady_clock::now() - start;
      });
    }
    // A call still hanging then is late already: the server goes on, so it ends and fails below.
    std::this_thread::sleep_until(start + kDeadline + kSlack + 500ms);
    frozen.Thaw();
    for (auto& caller : callers) caller.join();
  }
  for (const auto& outcome : outcomes) {
    SCOPED_TRACE(outcome.name);
    EXPECT_LT(outcome.took, kDeadline + kSlack);
    EXPECT_FALSE(outcome.status.has_value());
    if (!outcome.status) {
      EXPECT_TRUE(base::IsDeadline(outcome.status.error())) << outcome.status.error().Message();
    }
  }
  const auto& connect = outcomes[3].status;
  EXPECT_EQ(connect ? "" : connect.error().Message(), "failed to ping the database: context deadline exceeded");

  // The severed connection is not lent again.
  held->Release();
  auto answer = RunOnPool(base::Context::Background().WithTimeout(10s), *statements,
                          [](pqxx::connection& c) { return QueryText(c, "SELECT 6 * 7"); });
  ASSERT_TRUE(answer.has_value()) << answer.error().Message();
  EXPECT_EQ(*answer, "42");
}

}  // namespace
}  // namespace sorlen::infrastructure::database
