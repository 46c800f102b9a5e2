/*
 * One mutex guards the tasks and the closed flag, and both a push and a close signal the condition
 * variable that idle takers sleep on.
 */
#include "application/service/delivery_queue.h"

#include <utility>

namespace sorlen::application::service {

DeliveryQueue::DeliveryQueue(std::size_t capacity) : capacity_(capacity) {}

DeliveryQueue::Offer DeliveryQueue::TryPush(DeliveryTask task) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return Offer::kClosed;
    if (tasks_.size() >= capacity_) return Offer::kFull;
    tasks_.push_back(std::move(task));
  }
  changed_.notify_one();
  return Offer::kQueued;
}

std::optional<DeliveryTask> DeliveryQueue::Pop() {
  std::unique_lock lock(mutex_);
  // The predicate is rechecked after every wake-up; finding no task past this point means the
  // queue was closed.
  changed_.wait(lock, [this] { return closed_ || !tasks_.empty(); });
  if (tasks_.empty()) return std::nullopt;
  DeliveryTask task = std::move(tasks_.front());
  tasks_.pop_front();
  return task;
}

void DeliveryQueue::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

}  // namespace sorlen::application::service
