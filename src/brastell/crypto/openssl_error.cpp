/*
 * Picks the error text in three steps: the caller's fallback for an empty queue, OpenSSL's reason
 * string if it has one, else the formatted code.
 */
#include "brastell/crypto/openssl_error.h"

#include <openssl/err.h>

#include <string>

namespace sorlen::brastell::crypto {

base::Error TakeOpenSslError(std::string_view fallback) {
  // The code must be read before the queue is cleared.
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return base::Error(std::string(fallback), base::ErrorKind::External);
  if (const char* reason = ERR_reason_error_string(code)) return base::Error(reason, base::ErrorKind::External);
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return base::Error(text, base::ErrorKind::External);
}

}  // namespace sorlen::brastell::crypto
