#pragma once

#include <chrono>
#include <string>

#include "infrastructure/security/credential_store.h"

namespace sorlen::infrastructure::security {

// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) over D-Bus: items of the
// default collection with the schema "com.sorlen.Credential", the attributes "service" and
// "account", and the label "<service>:<account>". Nothing else is ever used: when no Secret
// Service is reachable every call fails, and no secret is written to a file instead.
// Calls block until the service answers or the time-out passes; the time-out leaves room for
// a locked keyring asking the user for its password.
class SecretServiceStore final : public CredentialStore {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{std::chrono::seconds(60)};

  explicit SecretServiceStore(std::chrono::milliseconds timeout = kDefaultTimeout);

 private:
  base::Status DoSave(const std::string& service, const std::string& account, const std::string& secret) override;
  base::Result<std::string> DoGet(const std::string& service, const std::string& account) override;
  base::Status DoDelete(const std::string& service, const std::string& account) override;

  std::chrono::milliseconds timeout_;
};

}  // namespace sorlen::infrastructure::security
