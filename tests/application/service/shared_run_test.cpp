/*
 * Runs one piece of work through SharedRun while a second caller joins it, gives up on it or stays
 * away, and checks the outcome and shared flag each one receives. Two signals fix the order: the
 * work announces that it has started, then waits until the second caller has joined or left. The
 * result therefore doesn't depend on thread timing.
 */
#include "application/service/shared_run.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace sorlen::application::service {
namespace {

// A flag one thread raises and another waits for.
class Signal {
 public:
  void Raise() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so the change can't fall between a waiter's check of the flag and its
      // going to sleep.
      raised_ = true;
    }
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock lock(mutex_);
    // The flag stays raised, so a Wait that comes after Raise returns at once.
    changed_.wait(lock, [this] { return raised_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

TEST(SharedRunTest, WhoReceivesTheRunsOutcomeAndWhetherItWasShared) {
  enum class Second { kNone, kWaits, kGivesUp };
  struct Case {
    const char* name;
    bool throws;
    Second second;
    std::string runner_gets;  // "exception": the work's exception reached the runner
    bool runner_shared;
    std::string second_gets;
    bool second_shared;
  };
  const Case kCases[] = {
      {"alone", false, Second::kNone, "done", false, "", false},
      {"joined", false, Second::kWaits, "done", true, "done", true},
      {"joined by one who gave up", false, Second::kGivesUp, "done", false, "gone", false},
      // The one waiting is told the run failed, not that a run is still going on.
      {"a run that throws", true, Second::kWaits, "exception", false, "failed", true},
  };
  for (const Case& c : kCases) {
    SharedRun<std::string> run;
    Signal working;
    Signal second_done;
    const auto gone = [] { return std::string("gone"); };
    const auto failed = [](const std::exception_ptr&) { return std::string("failed"); };
    std::string runner_gets;
    bool runner_shared = false;
    std::thread runner([&] {
      try {
        auto received = run.Run(
            base::Context::Background(),
            [&] {
              working.Raise();
              // Holds the run open until the second caller has made its move; with no second
              // caller nobody would raise the signal, so the wait is skipped.
              if (c.second != Second::kNone) second_done.Wait();
              if (c.throws) throw std::runtime_error("boom");
              return std::string("done");
            },
            [] {}, gone, failed);
        runner_gets = received.outcome;
        runner_shared = received.shared;
      } catch (const std::runtime_error&) {
        // The throw skipped both assignments above, so runner_shared is still false, as the table
        // expects.
        runner_gets = "exception";
      }
    });
    working.Wait();

    std::optional<SharedRun<std::string>::Received> second;
    std::thread other;
    // Waiting blocks the caller, so it gets its own thread. Its work would return "own", so the
    // expected "done" or "failed" also proves that the work did not run.
    if (c.second == Second::kWaits) {
      // It has joined once `joined` is called; the run may end from then on.
      other = std::thread([&] { second = run.Run(base::Context::Background(), [] { return std::string("own"); },
                                                 [&] { second_done.Raise(); }, gone, failed); });
    } else if (c.second == Second::kGivesUp) {
      // The context is cancelled before the call, so the second caller gets "gone" while the run
      // is still held open. The runner is released only afterwards and must report an unshared
      // run.
      const auto ended = base::Context::Background().WithCancel();
      ended.Cancel();
      second = run.Run(ended, [] { return std::string("own"); }, [] {}, gone, failed);
      second_done.Raise();
    }
    runner.join();
    // Both threads are joined before the results are read, since `second` is written on the other
    // thread.
    if (other.joinable()) other.join();

    EXPECT_EQ(runner_gets, c.runner_gets) << c.name;
    EXPECT_EQ(runner_shared, c.runner_shared) << c.name;
    if (c.second == Second::kNone) continue;
    ASSERT_TRUE(second) << c.name;
    EXPECT_EQ(second->outcome, c.second_gets) << c.name;
    EXPECT_EQ(second->shared, c.second_shared) << c.name;
  }
}

}  // namespace
}  // namespace sorlen::application::service
