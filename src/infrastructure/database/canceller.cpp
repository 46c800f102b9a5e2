#include "infrastructure/database/canceller.h"

#include <array>

namespace sorlen::infrastructure::database {

Canceller::Canceller() : thread_([this] { Run(); }) {}

Canceller::~Canceller() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  queued_.notify_all();
  thread_.join();
}

Canceller::Id Canceller::Send(CancelKey key) {
  Id id = 0;
  {
    std::lock_guard lock(mutex_);
    id = next_id_++;
    queue_.emplace_back(id, std::move(key));
  }
  queued_.notify_all();
  return id;
}

bool Canceller::Withdraw(Id id) {
  std::lock_guard lock(mutex_);
  if (sending_ == id) return false;
  std::erase_if(queue_, [id](const auto& request) { return request.first == id; });
  return true;
}

void Canceller::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    auto [id, key] = std::move(queue_.front());
    queue_.pop_front();
    sending_ = id;
    lock.unlock();
    if (key != nullptr) {
      // A failed request is not reported: the caller shuts the socket when the statement goes
      // on regardless.
      std::array<char, 256> failure{};
      PQcancel(key.get(), failure.data(), static_cast<int>(failure.size()));
    }
    lock.lock();
    sending_ = 0;
  }
}

}  // namespace sorlen::infrastructure::database
