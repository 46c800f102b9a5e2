#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <openssl/evp.h>

#include "base/error.h"
#include "brastell/crypto/digest.h"

namespace sorlen::brastell::crypto {

// An RSA private key. Copies share the one OpenSSL key, which is only read after
// construction, so a key may sign on several threads at once.
class RsaPrivateKey {
 public:
  // Takes ownership of `key`; fails with "private key is not an RSA key" for any other
  // kind of key (elliptic-curve, RSA-PSS-only, ...).
  static base::Result<RsaPrivateKey> Adopt(EVP_PKEY* key);

  EVP_PKEY* Get() const { return key_.get(); }

 private:
  explicit RsaPrivateKey(std::shared_ptr<EVP_PKEY> key) : key_(std::move(key)) {}
  std::shared_ptr<EVP_PKEY> key_;
};

// The public half as XML-DSig's RSAKeyValue writes it: Base64 of the big-endian bytes
// without leading zeros (65537 is "AQAB").
struct PrivateKeyData {
  std::string Modulus;
  std::string Exponent;
};
PrivateKeyData GetPrivateKeyData(const RsaPrivateKey& key);

// RSASSA-PKCS1-v1_5 over the chosen hash of `data`; the raw signature bytes.
base::Result<std::string> SignPkcs1v15(const RsaPrivateKey& key, std::string_view data, HashAlgorithm algorithm);

}  // namespace sorlen::brastell::crypto
