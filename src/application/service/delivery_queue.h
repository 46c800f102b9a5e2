#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "base/context.h"
#include "domain/electronic_receipt.h"

namespace sorlen::application::service {

// One authorized receipt to render and e-mail. The receipt is shared with the code that
// queued it and nobody changes it afterwards.
struct DeliveryTask {
  std::shared_ptr<const domain::ElectronicReceipt> receipt;
  base::Context ctx;  // never ends: deliveries outlive the request that authorized them
};

// A bounded hand-over from the code that records authorizations to the delivery workers.
// Offering never blocks; taking blocks until a task comes or the queue is closed and empty.
class DeliveryQueue {
 public:
  enum class Offer { kQueued, kFull, kClosed };

  explicit DeliveryQueue(std::size_t capacity);

  Offer TryPush(DeliveryTask task);
  // The oldest task, or nothing once the queue has been closed and emptied.
  std::optional<DeliveryTask> Pop();
  // Refuses new tasks from now on; the queued ones are still handed out.
  void Close();

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<DeliveryTask> tasks_;
  bool closed_ = false;
};

}  // namespace sorlen::application::service
