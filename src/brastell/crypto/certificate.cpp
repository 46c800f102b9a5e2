#include "brastell/crypto/certificate.h"

#include <openssl/bn.h>

#include "brastell/crypto/distinguished_name.h"
#include "brastell/crypto/openssl_error.h"

namespace sorlen::brastell::crypto {

base::Result<Certificate> Certificate::Adopt(X509* certificate) {
  std::shared_ptr<X509> owned(certificate, X509_free);
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  if (length <= 0) return base::Fail(TakeOpenSslError("cannot encode the certificate"));
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  return Certificate(std::move(owned), std::move(bytes));
}

std::string GetCertHash(const Certificate& certificate, HashAlgorithm algorithm) {
  return Digest(certificate.Der(), algorithm);
}

std::string GetIssuerName(const Certificate& certificate) {
  return FormatDistinguishedName(X509_get_issuer_name(certificate.Get()));
}

std::string GetSerialNumber(const Certificate& certificate) {
  BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate.Get()), nullptr);
  char* decimal = serial != nullptr ? BN_bn2dec(serial) : nullptr;
  std::string text = decimal != nullptr ? decimal : "";
  OPENSSL_free(decimal);
  BN_free(serial);
  return text;
}

}  // namespace sorlen::brastell::crypto
