#include "infrastructure/database/deadline_watch.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

#include "support/long_wait.h"

namespace sorlen::infrastructure::database {
namespace {

using namespace std::chrono_literals;

TEST(DeadlineWatch, CallsInTimeOrderAndNeverCallsADisarmedOne) {
  DeadlineWatch watch;
  std::mutex mutex;
  std::vector<int> calls;
  std::promise<void> last;
  const auto now = DeadlineWatch::Clock::now();
  auto record = [&](int n) {
    std::lock_guard lock(mutex);
    calls.push_back(n);
  };
  watch.Disarm(watch.Arm(now + 30ms, [&] { record(99); }));
  watch.Arm(now + 60ms, [&] {
    record(3);
    last.set_value();
  });
  watch.Arm(now + 20ms, [&] { record(1); });
  watch.Arm(now - 1s, [&] { record(0); });  // already due
  watch.Arm(now + 40ms, [&] { record(2); });

  ASSERT_EQ(last.get_future().wait_for(sorlen::testing::kLongWait), std::future_status::ready);
  std::lock_guard lock(mutex);
  EXPECT_EQ(calls, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace sorlen::infrastructure::database
