#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "infrastructure/security/credential_store.h"

namespace sorlen::infrastructure::security {

// A credential store held in the process, for tests of the services that keep secrets.
// It keeps the shared rules of every store (size limit, not-found errors).
class MemoryCredentialStore final : public CredentialStore {
 public:
  // Every later call fails with this error, as with an unreachable store; nothing
  // restores normal work until it is called with std::nullopt.
  void FailWith(std::optional<base::Error> error);
  // How many saves reached the storage (refused ones included when FailWith is set).
  std::size_t SaveCalls() const;

 private:
  base::Status DoSave(const std::string& service, const std::string& account, const std::string& secret) override;
  base::Result<std::string> DoGet(const std::string& service, const std::string& account) override;
  base::Status DoDelete(const std::string& service, const std::string& account) override;

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> entries_;
  std::optional<base::Error> failure_;
  std::size_t save_calls_ = 0;
};

}  // namespace sorlen::infrastructure::security
