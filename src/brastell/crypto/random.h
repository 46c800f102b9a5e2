#pragma once

#include <cstddef>
#include <string>

#include "base/error.h"

namespace sorlen::brastell::crypto {

// `count` bytes from the cryptographically secure random source.
base::Result<std::string> RandomBytes(std::size_t count);

}  // namespace sorlen::brastell::crypto
