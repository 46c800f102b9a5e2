/*
 * Checks how a context comes to its end, by its own deadline, by Cancel or through its parent, and
 * what happens to the callbacks then. The tests derive contexts from a fresh one with WithTimeout
 * or WithCancel and read the outcome through Done, Check and Remaining. A callback stays attached
 * only while the registration returned by OnCancel exists, so the scope of that object decides
 * whether it can still run.
 */
#include "base/context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace sorlen::base {
namespace {

using namespace std::chrono_literals;

TEST(ContextTest, BackgroundNeverEnds) {
  Context ctx;
  EXPECT_FALSE(ctx.Done());
  EXPECT_FALSE(ctx.Deadline().has_value());
  EXPECT_FALSE(ctx.Remaining().has_value());
}

TEST(ContextTest, DeadlinePassesAndReportsDeadlineExceeded) {
  Context ctx = Context().WithTimeout(20ms);
  EXPECT_FALSE(ctx.Done());
  std::this_thread::sleep_for(40ms);
  auto status = ctx.Check();
  ASSERT_FALSE(status.has_value());
  EXPECT_TRUE(IsDeadline(status.error()));
  EXPECT_EQ(status.error().Message(), "context deadline exceeded");
  // Remaining stops at zero: 20 ms allowed and 40 ms slept gives zero, not minus 20 ms.
  EXPECT_EQ(ctx.Remaining(), Context::Clock::duration::zero());
}

TEST(ContextTest, ChildTakesEarlierDeadlineOfParent) {
  Context parent = Context().WithTimeout(1s);
  Context child = parent.WithTimeout(1h);
  EXPECT_EQ(child.Deadline(), parent.Deadline());
}

TEST(ContextTest, CancelReachesChildrenAndCallbacksOnce) {
  Context parent = Context().WithCancel();
  Context child = parent.WithTimeout(1h);
  std::atomic<int> calls{0};
  auto registration = child.OnCancel([&] { ++calls; });
  // The child's own hour is far from over, so only the parent can end it here. The second Cancel
  // must not run the callback again.
  parent.Cancel();
  parent.Cancel();
  EXPECT_EQ(calls.load(), 1);
  ASSERT_TRUE(child.Done());
  EXPECT_TRUE(IsCanceled(child.Check().error()));
}

TEST(ContextTest, ReleasedRegistrationIsNotCalled) {
  Context ctx = Context().WithCancel();
  int calls = 0;
  { auto registration = ctx.OnCancel([&] { ++calls; }); }
  ctx.Cancel();
  EXPECT_EQ(calls, 0);
}

TEST(ContextTest, ReleasingARegistrationWaitsForItsRunningCallback) {
  Context ctx = Context().WithCancel();
  std::atomic<bool> started{false};
  std::atomic<bool> finished{false};
  auto registration = std::make_unique<CancelRegistration>(ctx.OnCancel([&] {
    started = true;
    std::this_thread::sleep_for(100ms);
    finished = true;
  }));
  std::thread canceler([&] { ctx.Cancel(); });
  while (!started) std::this_thread::yield();
  // The callback is running by now, as started is set, and still sleeps. The release has to block
  // until it returns, or finished would be false here.
  registration.reset();
  EXPECT_TRUE(finished.load());
  canceler.join();
}

TEST(ContextTest, RegistrationAfterCancelRunsAtOnce) {
  Context ctx = Context().WithCancel();
  ctx.Cancel();
  int calls = 0;
  auto registration = ctx.OnCancel([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace sorlen::base
