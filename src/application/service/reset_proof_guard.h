#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace sorlen::application::service {

// Refusals of a proof; all of kind base::ErrorKind::PermissionDenied.
inline constexpr std::string_view kResetDisabled =
    "la recuperación de contraseñas está desactivada: la configuración no tiene contraseña de base de datos";
inline constexpr std::string_view kResetProofInvalid = "contraseña de la base de datos incorrecta";
inline constexpr std::string_view kResetLockedOut = "demasiados intentos fallidos: intente de nuevo en unos minutos";

// Guards what the login window offers before anyone has logged in (listing the administrators,
// resetting a password): the person proves the right with the password of the database
// connection, which only whoever installed the program knows. The count of failures lives in
// this object, so it lasts as long as the process.
class ResetProofGuard {
 public:
  // Steady, so that moving the wall clock neither lifts nor stretches a lock-out.
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr int kMaxFailures = 5;
  static constexpr std::chrono::minutes kLockout{5};

  explicit ResetProofGuard(std::string expected, Clock clock = std::chrono::steady_clock::now);

  // Accepts a proof equal to the expected secret (compared in constant time). Refuses every
  // proof while no secret is configured or a lock-out lasts; the kMaxFailures-th wrong proof
  // in a row starts a lock-out of kLockout. An accepted proof clears the count.
  base::Status Check(std::string_view proof);

 private:
  const std::string expected_;
  const Clock clock_;
  std::mutex mutex_;
  int failures_ = 0;
  std::optional<std::chrono::steady_clock::time_point> locked_until_;
};

}  // namespace sorlen::application::service
