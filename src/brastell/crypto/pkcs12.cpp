#include "brastell/crypto/pkcs12.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brastell/crypto/openssl_error.h"

namespace sorlen::brastell::crypto {

namespace {

// Many authorities still export with RC2/3DES, which OpenSSL 3 keeps in its "legacy"
// provider. Loading any provider explicitly stops the automatic "default" one, so both are
// loaded, once per process. They are unloaded at exit, before OpenSSL's own clean-up, which
// would otherwise leave the legacy provider's child context behind.
class Providers {
 public:
  Providers()
      : default_(OSSL_PROVIDER_load(nullptr, "default")),
        legacy_(OSSL_PROVIDER_load(nullptr, "legacy")) {  // without it only modern files open
    ERR_clear_error();
  }
  ~Providers() {
    if (legacy_ != nullptr) OSSL_PROVIDER_unload(legacy_);
    if (default_ != nullptr) OSSL_PROVIDER_unload(default_);
  }
  Providers(const Providers&) = delete;
  Providers& operator=(const Providers&) = delete;

 private:
  OSSL_PROVIDER* default_;
  OSSL_PROVIDER* legacy_;
};

void LoadProviders() { static const Providers providers; }

constexpr const char* kNotPkcs12 = "no es un archivo PKCS#12 válido";

// The kind says what went wrong with the file, for callers that put it into words.
base::Error DecodeError(base::Error cause, base::ErrorKind kind) {
  std::string text = "failed to decode pkcs12: " + cause.Message();
  return base::Error::WrapAs(std::move(cause), std::move(text), kind);
}

// PKCS12_parse fails on a wrong password with a MAC that does not verify.
bool IsWrongPassword() { return ERR_GET_REASON(ERR_peek_error()) == PKCS12_R_MAC_VERIFY_FAILURE; }

// Owns what PKCS12_parse hands back.
struct Contents {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  Contents() = default;
  Contents(const Contents&) = delete;
  Contents& operator=(const Contents&) = delete;
  ~Contents() {
    EVP_PKEY_free(key);
    X509_free(certificate);
    sk_X509_pop_free(chain, X509_free);
  }
};

// The signing certificate is the one whose public key matches the key, wherever the file
// put it among the chain.
X509* FindMatchingCertificate(const Contents& contents, EVP_PKEY* key) {
  std::vector<X509*> candidates;
  if (contents.certificate != nullptr) candidates.push_back(contents.certificate);
  for (int i = 0; contents.chain != nullptr && i < sk_X509_num(contents.chain); ++i) {
    candidates.push_back(sk_X509_value(contents.chain, i));
  }
  for (X509* candidate : candidates) {
    if (X509_check_private_key(candidate, key) == 1) return candidate;
  }
  ERR_clear_error();  // the mismatches leave entries behind
  return nullptr;
}

}  // namespace

base::Result<SRIKeyStore> ParsePKCS12(std::string_view p12, std::string_view password) {
  LoadProviders();
  ERR_clear_error();
  const auto* bytes = reinterpret_cast<const unsigned char*>(p12.data());
  std::unique_ptr<PKCS12, decltype(&PKCS12_free)> file(d2i_PKCS12(nullptr, &bytes, static_cast<long>(p12.size())),
                                                       PKCS12_free);
  // OpenSSL's reason ("header too long", "wrong tag") tells a user nothing; it stays in the chain.
  if (!file) {
    return base::Fail(DecodeError(base::Error::WrapAs(TakeOpenSslError("not a PKCS#12 file"), kNotPkcs12),
                                  base::ErrorKind::CertificateFormat));
  }

  std::string secret(password);
  Contents contents;
  const int parsed = PKCS12_parse(file.get(), secret.c_str(), &contents.key, &contents.certificate, &contents.chain);
  OPENSSL_cleanse(secret.data(), secret.size());
  if (parsed != 1) {
    const auto kind = IsWrongPassword() ? base::ErrorKind::CertificatePassword : base::ErrorKind::CertificateFormat;
    return base::Fail(DecodeError(TakeOpenSslError("cannot open the file"), kind));
  }
  if (contents.key == nullptr) {
    return base::Fail(DecodeError(base::Error("the file holds no private key"), base::ErrorKind::CertificateKey));
  }

  auto key = RsaPrivateKey::Adopt(std::exchange(contents.key, nullptr));
  if (!key) return base::Fail(key.error());
  X509* match = FindMatchingCertificate(contents, key->Get());
  if (match == nullptr) {
    return base::Fail(
        DecodeError(base::Error("no certificate matches the private key"), base::ErrorKind::CertificateKey));
  }
  X509_up_ref(match);
  auto certificate = Certificate::Adopt(match);
  if (!certificate) return base::Fail(DecodeError(certificate.error(), base::ErrorKind::CertificateFormat));
  return SRIKeyStore(std::move(*key), std::move(*certificate));
}

}  // namespace sorlen::brastell::crypto
