#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "infrastructure/database/session.h"

namespace sorlen::infrastructure::database {

// Sends cancel requests to the server one at a time, on one thread of its own. PQcancel waits
// for the server to take the request, which a server that hangs never does: whoever asks
// must not be held up by it.
class Canceller {
 public:
  using Id = std::uint64_t;

  Canceller();
  // Drops the requests not sent yet and waits for the one being sent.
  ~Canceller();
  Canceller(const Canceller&) = delete;
  Canceller& operator=(const Canceller&) = delete;

  Id Send(CancelKey key);
  // Drops the request if it has not gone out yet. True when it can no longer reach the
  // server: dropped, or already answered (or failed); false while it is being sent.
  bool Withdraw(Id id);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::pair<Id, CancelKey>> queue_;
  Id next_id_ = 1;
  Id sending_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sorlen::infrastructure::database
