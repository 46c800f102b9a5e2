/*
 * Pairs an OpenSSL certificate with its DER encoding and reads its properties. Adopt encodes once,
 * and hashing then uses those stored bytes. Issuer, serial number and validity are read from the
 * OpenSSL object instead.
 */
#include "brastell/crypto/certificate.h"

#include <openssl/asn1.h>
#include <openssl/bn.h>

#include <ctime>

#include "brastell/crypto/distinguished_name.h"
#include "brastell/crypto/openssl_error.h"

namespace sorlen::brastell::crypto {

base::Result<Certificate> Certificate::Adopt(X509* certificate) {
  // Ownership passes here first, so the certificate is freed even when encoding fails; the caller
  // must not free it afterwards.
  std::shared_ptr<X509> owned(certificate, X509_free);
  // A null pointer makes i2d_X509 allocate the buffer itself, which is why it is released with
  // OPENSSL_free after the copy.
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
  // Serial numbers can be longer than 64 bits, so the decimal text is made through a BIGNUM. If a
  // step fails the result is empty, and both free calls accept null.
  BIGNUM* serial = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate.Get()), nullptr);
  char* decimal = serial != nullptr ? BN_bn2dec(serial) : nullptr;
  std::string text = decimal != nullptr ? decimal : "";
  OPENSSL_free(decimal);
  BN_free(serial);
  return text;
}

namespace {

base::Timestamp InstantOf(const ASN1_TIME* time) {
  std::tm parts{};
  // A missing or unreadable time gives a value-initialized timestamp, not an error.
  if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) return {};
  // The parsed fields are in UTC, so timegm is needed; mktime would shift them by the local zone.
  return std::chrono::time_point_cast<std::chrono::microseconds>(
      std::chrono::system_clock::from_time_t(timegm(&parts)));
}

}  // namespace

ValidityPeriod GetValidity(const Certificate& certificate) {
  return {InstantOf(X509_get0_notBefore(certificate.Get())), InstantOf(X509_get0_notAfter(certificate.Get()))};
}

}  // namespace sorlen::brastell::crypto
