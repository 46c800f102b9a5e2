#pragma once

#include <string>
#include <string_view>

namespace sorlen::brastell::crypto {

// The digest family of a signature: every reference digest, the certificate digest
// and the RSA signature use the same one.
enum class HashAlgorithm { kSha1 = 0, kSha256 = 1 };

// Callers hand the algorithm over as a number: 1 is SHA-256, anything else SHA-1.
HashAlgorithm HashAlgorithmFromNumber(int number);

// Standard alphabet, with padding, no line breaks.
std::string Base64Encode(std::string_view bytes);

// The raw digest bytes.
std::string RawDigest(std::string_view bytes, HashAlgorithm algorithm);
// The Base64 text of the digest.
std::string Digest(std::string_view bytes, HashAlgorithm algorithm);
std::string SHA1(std::string_view bytes);
std::string SHA256(std::string_view bytes);

}  // namespace sorlen::brastell::crypto
