#pragma once

#include <string_view>

#include "base/error.h"
#include "brastell/crypto/key_store.h"

namespace sorlen::brastell::crypto {

// Decodes a PKCS#12 file: its RSA private key and the certificate whose public key matches
// it. Files that also carry their authority's chain are accepted, and so are files protected
// the older way (RC2/3DES). Failures: "failed to decode pkcs12: <cause>", where an empty,
// truncated or foreign file is "no es un archivo PKCS#12 válido" and a wrong password is
// OpenSSL's "mac verify failure"; and "private key is not an RSA key". The password never
// appears in an error. Kinds: CertificateFormat (not a certificate file), CertificatePassword,
// CertificateKey (no private key, not RSA, no certificate of the key); OpenSSL's own words are
// External.
base::Result<SRIKeyStore> ParsePKCS12(std::string_view p12, std::string_view password);

}  // namespace sorlen::brastell::crypto
