#pragma once

#include <memory>
#include <string>

#include <openssl/x509.h>

#include "base/clock.h"
#include "base/error.h"
#include "brastell/crypto/digest.h"

namespace sorlen::brastell::crypto {

// An X.509 certificate with its DER bytes. Copies share the one read-only OpenSSL object.
class Certificate {
 public:
  // Takes ownership of `certificate` (which must not be null).
  static base::Result<Certificate> Adopt(X509* certificate);

  const X509* Get() const { return certificate_.get(); }
  const std::string& Der() const { return der_; }

 private:
  Certificate(std::shared_ptr<X509> certificate, std::string der)
      : certificate_(std::move(certificate)), der_(std::move(der)) {}
  std::shared_ptr<X509> certificate_;
  std::string der_;
};

// Base64 digest of the certificate's DER.
std::string GetCertHash(const Certificate& certificate, HashAlgorithm algorithm);
// The issuer's distinguished name as FormatDistinguishedName writes it.
std::string GetIssuerName(const Certificate& certificate);
// The serial number in decimal.
std::string GetSerialNumber(const Certificate& certificate);

// The period in which the certificate may sign.
struct ValidityPeriod {
  base::Timestamp NotBefore;
  base::Timestamp NotAfter;
};
ValidityPeriod GetValidity(const Certificate& certificate);

}  // namespace sorlen::brastell::crypto
