/*
 * Keeps secrets in a map keyed by service and account, with a switch that makes the storage calls
 * fail. One mutex guards the map, the failure and the save counter, so a test may change the
 * failure while other threads use the store.
 */
#include "infrastructure/security/memory_credential_store.h"

namespace sorlen::infrastructure::security {

void MemoryCredentialStore::FailWith(std::optional<base::Error> error) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(error);
}

std::size_t MemoryCredentialStore::SaveCalls() const {
  std::lock_guard lock(mutex_);
  return save_calls_;
}

base::Status MemoryCredentialStore::DoSave(const std::string& service, const std::string& account,
                                           const std::string& secret) {
  std::lock_guard lock(mutex_);
  // Counted before the failure check, so a failing save still counts; one refused earlier by the
  // shared checks never gets here.
  ++save_calls_;
  if (failure_) return base::Fail(*failure_);
  entries_[{service, account}] = secret;
  return {};
}

base::Result<std::string> MemoryCredentialStore::DoGet(const std::string& service, const std::string& account) {
  std::lock_guard lock(mutex_);
  if (failure_) return base::Fail(*failure_);
  const auto found = entries_.find({service, account});
  if (found == entries_.end()) return base::Fail(CredentialNotFoundError());
  // The secret is copied out while the lock is held, so later saves cannot change it.
  return found->second;
}

base::Status MemoryCredentialStore::DoDelete(const std::string& service, const std::string& account) {
  std::lock_guard lock(mutex_);
  if (failure_) return base::Fail(*failure_);
  if (entries_.erase({service, account}) == 0) return base::Fail(CredentialNotFoundError());
  return {};
}

}  // namespace sorlen::infrastructure::security
