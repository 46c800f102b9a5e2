#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace sorlen::infrastructure::database {

// Calls a function when its time comes, on one thread of its own. Statements use it to
// cancel themselves at their context's deadline, which the context itself does not signal.
class DeadlineWatch {
 public:
  using Clock = std::chrono::steady_clock;
  using Id = std::uint64_t;

  DeadlineWatch();
  ~DeadlineWatch();
  DeadlineWatch(const DeadlineWatch&) = delete;
  DeadlineWatch& operator=(const DeadlineWatch&) = delete;

  Id Arm(Clock::time_point when, std::function<void()> fn);
  // Drops a function that has not started yet. One already running is not waited for:
  // callers guard their own state.
  void Disarm(Id id);

 private:
  struct Entry {
    Clock::time_point when;
    std::function<void()> fn;
  };

  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<Id, Entry> entries_;
  Id next_id_ = 1;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sorlen::infrastructure::database
