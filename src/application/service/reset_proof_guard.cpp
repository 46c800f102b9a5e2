#include "application/service/reset_proof_guard.h"

#include <utility>

#include "infrastructure/security/secret_compare.h"

namespace sorlen::application::service {

namespace {

base::Status Refuse(std::string_view message) {
  return base::Fail(std::string(message), base::ErrorKind::PermissionDenied);
}

}  // namespace

ResetProofGuard::ResetProofGuard(std::string expected, Clock clock)
    : expected_(std::move(expected)), clock_(std::move(clock)) {}

base::Status ResetProofGuard::Check(std::string_view proof) {
  // An empty secret would let an empty proof through.
  if (expected_.empty()) return Refuse(kResetDisabled);

  std::lock_guard lock(mutex_);
  const auto now = clock_();
  if (locked_until_) {
    // Not even compared while locked out, so guessing goes on at no more than
    // kMaxFailures proofs per kLockout.
    if (now < *locked_until_) return Refuse(kResetLockedOut);
    locked_until_.reset();
  }
  if (infrastructure::security::SecretsEqual(proof, expected_)) {
    failures_ = 0;
    return {};
  }
  if (++failures_ >= kMaxFailures) {
    failures_ = 0;
    locked_until_ = now + kLockout;
    return Refuse(kResetLockedOut);
  }
  return Refuse(kResetProofInvalid);
}

}  // namespace sorlen::application::service
