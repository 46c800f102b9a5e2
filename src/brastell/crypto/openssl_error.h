#pragma once

#include <string_view>

#include "base/error.h"

namespace sorlen::brastell::crypto {

// Takes the oldest entry of this thread's OpenSSL error queue (the root cause) as an
// error value and empties the queue, so a later call does not report stale causes.
// `fallback` is the text when OpenSSL recorded nothing. The error is External: OpenSSL's words
// are for the log.
base::Error TakeOpenSslError(std::string_view fallback);

}  // namespace sorlen::brastell::crypto
