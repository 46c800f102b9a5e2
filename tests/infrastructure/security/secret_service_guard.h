#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "infrastructure/security/credential_store.h"

namespace sorlen::infrastructure::security {

// A service name no other test process uses, so parallel runs share one keyring safely.
inline std::string UniqueTestService(const std::string& tag) {
  return "sorlen-test-" + tag + "-" + std::to_string(getpid());
}

// Ends the current test when no Secret Service answers: a failure where the test script
// demands one (SORLEN_REQUIRE_SECRET_SERVICE=1), a skip elsewhere, as in a developer's plain
// ctest without a keyring. Call it from SetUp, where either ends the test before its body.
inline void RequireSecretService(CredentialStore& store) {
  const auto probe = store.Get(UniqueTestService("probe"), "probe");
  if (probe.has_value() || probe.error().Is(base::ErrorKind::NotFound)) return;
  const char* demanded = std::getenv("SORLEN_REQUIRE_SECRET_SERVICE");
  if (demanded != nullptr && std::string(demanded) == "1") {
    FAIL() << "no Secret Service reachable: " << probe.error().Message();
  }
  GTEST_SKIP() << "no Secret Service reachable (SORLEN_REQUIRE_SECRET_SERVICE=1 makes this a failure): "
               << probe.error().Message();
}

}  // namespace sorlen::infrastructure::security
