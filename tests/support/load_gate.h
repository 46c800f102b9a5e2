#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "support/long_wait.h"
#include "support/scoped_hold.h"

namespace sorlen::testing {

// Keeps loads waiting, as a slow database would answer them, until the test releases them.
// A held load is never let go on its own: a test of an answer that arrives late would pass
// without testing anything if the answer came on time. One never released fails the test and
// fails itself, once the test has long given up on it. Tests hold it through a ScopedHold.
class LoadGate {
 public:
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  // A load is waiting at the gate, or has been.
  bool Waiting() const { return waiting_; }
  // For the test, on its own thread: returns once a load waits at the gate (or has); false
  // when none came.
  [[nodiscard]] bool AwaitWaiting() {
    std::unique_lock lock(mutex_);
    if (arrived_.wait_for(lock, kNeverReleased, [this] { return waiting_.load(); })) return true;
    ADD_FAILURE() << "no load ever reached the gate";
    return false;
  }

  // For the load (on a worker: the UI thread would wait with it): returns once the gate is
  // open; false when it never opened.
  [[nodiscard]] bool Pass() {
    std::unique_lock lock(mutex_);
    if (!held_) return true;
    waiting_ = true;
    arrived_.notify_all();
    if (released_.wait_for(lock, kNeverReleased, [this] { return !held_; })) return true;
    ADD_FAILURE() << "a held load was never released";
    return false;
  }

 private:
  // Far beyond any wait of a test, so that only a missing Release reaches it.
  static constexpr std::chrono::milliseconds kNeverReleased = 2 * kLongWait;

  std::mutex mutex_;
  std::condition_variable released_;
  std::condition_variable arrived_;
  bool held_ = false;
  std::atomic<bool> waiting_{false};
};

}  // namespace sorlen::testing
