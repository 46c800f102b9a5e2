/*
 * Runs the checks common to all credential stores, then passes the call to the platform's storage
 * hook. Because the public methods are not virtual and the hooks are private, callers holding any
 * store go through these checks first.
 */
#include "infrastructure/security/credential_store.h"

#include <glib.h>

namespace sorlen::infrastructure::security {

namespace {

// Names travel as D-Bus strings and as Windows target names: UTF-8 without NUL bytes.
base::Status CheckNames(const std::string& service, const std::string& account) {
  for (const std::string* name : {&service, &account}) {
    // The explicit length makes GLib refuse an embedded NUL: "a", NUL, "b" has size 3 and fails.
    // Empty names skip the check and are accepted.
    if (!name->empty() && !g_utf8_validate(name->data(), static_cast<gssize>(name->size()), nullptr)) {
      return base::Fail("credential names must be UTF-8 text", base::ErrorKind::InvalidInput);
    }
  }
  return {};
}

}  // namespace

base::Error CredentialNotFoundError() { return base::Error("credential not found", base::ErrorKind::NotFound); }

base::Status CredentialStore::Save(const std::string& service, const std::string& account, const std::string& secret) {
  if (auto names = CheckNames(service, account); !names) return names;
  // The limit counts bytes, not characters: 2560 bytes pass and 2561 are refused before the
  // storage is touched.
  if (secret.size() > kMaxSecretBytes) {
    return base::Fail("the secret is longer than 2560 bytes", base::ErrorKind::InvalidInput);
  }
  return DoSave(service, account, secret);
}

base::Result<std::string> CredentialStore::Get(const std::string& service, const std::string& account) {
  if (auto names = CheckNames(service, account); !names) return base::Fail(names.error());
  return DoGet(service, account);
}

base::Status CredentialStore::Delete(const std::string& service, const std::string& account) {
  if (auto names = CheckNames(service, account); !names) return names;
  return DoDelete(service, account);
}

}  // namespace sorlen::infrastructure::security
