#include "infrastructure/database/deadline_watch.h"

#include <utility>

namespace sorlen::infrastructure::database {

DeadlineWatch::DeadlineWatch() : thread_([this] { Run(); }) {}

DeadlineWatch::~DeadlineWatch() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

DeadlineWatch::Id DeadlineWatch::Arm(Clock::time_point when, std::function<void()> fn) {
  Id id = 0;
  {
    std::lock_guard lock(mutex_);
    id = next_id_++;
    entries_.emplace(id, Entry{when, std::move(fn)});
  }
  changed_.notify_all();
  return id;
}

void DeadlineWatch::Disarm(Id id) {
  std::lock_guard lock(mutex_);
  entries_.erase(id);
}

void DeadlineWatch::Run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    auto earliest = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (earliest == entries_.end() || it->second.when < earliest->second.when) earliest = it;
    }
    if (earliest == entries_.end()) {
      changed_.wait(lock);
      continue;
    }
    // A copy: wait_until reads its time point again after waking, and Disarm may have freed the entry.
    const Clock::time_point when = earliest->second.when;
    if (Clock::now() < when) {
      changed_.wait_until(lock, when);
      continue;
    }
    auto fn = std::move(earliest->second.fn);
    entries_.erase(earliest);
    lock.unlock();
    fn();
    lock.lock();
  }
}

}  // namespace sorlen::infrastructure::database
