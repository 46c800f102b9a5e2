#pragma once

#include <cstddef>
#include <string>

#include "base/error.h"

namespace sorlen::infrastructure::security {

// The largest secret Windows Credential Manager keeps for a generic credential. Every store
// keeps the same limit, so that what works on one platform works on the others.
inline constexpr std::size_t kMaxSecretBytes = 2560;

// The operating system's store of secrets, one entry per service name and account name.
// The checks every store shares run here; implementations supply the storage.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Creates the entry or replaces its secret. Refuses secrets over kMaxSecretBytes and names
  // that are not UTF-8 text.
  base::Status Save(const std::string& service, const std::string& account, const std::string& secret);
  // The entry's secret, or an error of kind base::ErrorKind::NotFound when there is no entry.
  base::Result<std::string> Get(const std::string& service, const std::string& account);
  // Removes the entry; an error of kind base::ErrorKind::NotFound when there is none.
  base::Status Delete(const std::string& service, const std::string& account);

 private:
  virtual base::Status DoSave(const std::string& service, const std::string& account, const std::string& secret) = 0;
  virtual base::Result<std::string> DoGet(const std::string& service, const std::string& account) = 0;
  virtual base::Status DoDelete(const std::string& service, const std::string& account) = 0;
};

// The error a store gives for a missing entry.
base::Error CredentialNotFoundError();

}  // namespace sorlen::infrastructure::security
