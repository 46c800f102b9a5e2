#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/error.h"

namespace sorlen::infrastructure::security {

// bcrypt reads at most this many bytes of a password; longer ones are refused, never cut.
inline constexpr std::size_t kMaxPasswordBytes = 72;

// A new bcrypt hash at cost 10 with a fresh random salt: "$2a$10$" and 53 more characters.
// Refuses passwords over kMaxPasswordBytes and passwords holding a NUL byte.
base::Result<std::string> HashPassword(std::string_view password);

// Whether the password matches the hash. A text that is no bcrypt hash, and a password that
// could never have been hashed, never match.
bool CheckPassword(std::string_view hash, std::string_view password);

// A valid cost-10 hash of a random text nobody kept. Checking a password against it for an
// unknown user name costs as much as checking a real user's, so the time does not tell
// whether the name exists.
std::string_view DummyPasswordHash();

}  // namespace sorlen::infrastructure::security
