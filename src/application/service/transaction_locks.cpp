/*
 * Keeps the busy transaction IDs in a set under one mutex; a guard erases its ID when released.
 */
#include "application/service/transaction_locks.h"

namespace sorlen::application::service {

TransactionLocks::Guard& TransactionLocks::Guard::operator=(Guard&& other) noexcept {
  if (this != &other) {
    // The mark already held is given up first, or its ID would stay busy.
    Release();
    owner_ = other.owner_;
    id_ = other.id_;
    other.owner_ = nullptr;
  }
  return *this;
}

void TransactionLocks::Guard::Release() {
  if (owner_ != nullptr) owner_->Unlock(id_);
  owner_ = nullptr;
}

TransactionLocks::Guard TransactionLocks::TryLock(std::int64_t transaction_id) {
  std::lock_guard lock(mutex_);
  // Insertion fails for an ID already present, giving an empty guard.
  if (!busy_.insert(transaction_id).second) return {};
  return Guard(this, transaction_id);
}

void TransactionLocks::Unlock(std::int64_t transaction_id) {
  std::lock_guard lock(mutex_);
  busy_.erase(transaction_id);
}

}  // namespace sorlen::application::service
