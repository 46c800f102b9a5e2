#pragma once

#include "brastell/crypto/certificate.h"
#include "brastell/crypto/private_key.h"

namespace sorlen::brastell::crypto {

struct KeyPair {
  const RsaPrivateKey& Key;
  const Certificate& Cert;
};

// The signing key and its certificate, as taken from a PKCS#12 file.
class SRIKeyStore {
 public:
  SRIKeyStore(RsaPrivateKey key, Certificate certificate)
      : key_(std::move(key)), certificate_(std::move(certificate)) {}

  KeyPair GetKeyPair() const { return {key_, certificate_}; }

 private:
  RsaPrivateKey key_;
  Certificate certificate_;
};

}  // namespace sorlen::brastell::crypto
