#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace sorlen::testing {

// The one limit of every wait in the tests. It only ends a wait that failed: a load on a
// sanitizer build beside a busy machine can take many seconds, so it is far beyond any answer
// that comes at all.
inline constexpr std::chrono::milliseconds kLongWait{60000};

// Polls until `condition` holds, for what other threads bring about outside an event loop;
// false when it never came.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + kLongWait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace sorlen::testing
