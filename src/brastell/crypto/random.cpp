/*
 * Fills a string from OpenSSL's RAND_bytes; if the generator fails, the caller gets an error and
 * no bytes at all.
 */
#include "brastell/crypto/random.h"

#include <openssl/rand.h>

#include "brastell/crypto/openssl_error.h"

namespace sorlen::brastell::crypto {

base::Result<std::string> RandomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    return base::Fail(TakeOpenSslError("random source unavailable"));
  }
  return bytes;
}

}  // namespace sorlen::brastell::crypto
