/*
 * Turns bytes into SHA-1 or SHA-256 digests, raw or as Base64 text, with OpenSSL doing the work.
 * The text forms all run through Digest, which encodes what RawDigest returns, so the OpenSSL
 * algorithm is picked in one place.
 */
#include "brastell/crypto/digest.h"

#include <openssl/evp.h>

#include <cstdlib>

namespace sorlen::brastell::crypto {

HashAlgorithm HashAlgorithmFromNumber(int number) {
  return number == 1 ? HashAlgorithm::kSha256 : HashAlgorithm::kSha1;
}

std::string Base64Encode(std::string_view bytes) {
  // Each started group of three bytes takes four characters: 32 digest bytes need 4 * ((32 + 2) /
  // 3) = 44. EVP_EncodeBlock also writes a closing NUL, which falls on the string's own
  // terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string RawDigest(std::string_view bytes, HashAlgorithm algorithm) {
  const EVP_MD* md = algorithm == HashAlgorithm::kSha256 ? EVP_sha256() : EVP_sha1();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // SHA-1 and SHA-256 of the default provider fail only when the library itself is
  // broken; a made-up digest must never reach a signature.
  if (EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr) != 1) std::abort();
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string Digest(std::string_view bytes, HashAlgorithm algorithm) {
  return Base64Encode(RawDigest(bytes, algorithm));
}

std::string SHA1(std::string_view bytes) { return Digest(bytes, HashAlgorithm::kSha1); }
std::string SHA256(std::string_view bytes) { return Digest(bytes, HashAlgorithm::kSha256); }

}  // namespace sorlen::brastell::crypto
