/*
 * Hashes both inputs with SHA-256, compares the 32-byte digests, then wipes them from the stack.
 */
#include "infrastructure/security/secret_compare.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace sorlen::infrastructure::security {

bool SecretsEqual(std::string_view given, std::string_view expected) {
  // Comparing digests of equal size keeps the expected length out of the timing.
  unsigned char given_digest[SHA256_DIGEST_LENGTH];
  unsigned char expected_digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(given.data()), given.size(), given_digest);
  SHA256(reinterpret_cast<const unsigned char*>(expected.data()), expected.size(), expected_digest);
  // CRYPTO_memcmp goes through all 32 bytes even after a difference, where memcmp may stop early.
  const bool equal = CRYPTO_memcmp(given_digest, expected_digest, sizeof given_digest) == 0;
  // Plain memset on arrays about to go out of scope could be optimised away.
  OPENSSL_cleanse(given_digest, sizeof given_digest);
  OPENSSL_cleanse(expected_digest, sizeof expected_digest);
  return equal;
}

}  // namespace sorlen::infrastructure::security
