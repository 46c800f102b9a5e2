/*
 * Wraps an OpenSSL RSA key, exports its public numbers and signs with it. Adopt is the gate: it
 * lets only plain RSA keys through, and the other functions rely on that when they read n and e or
 * set PKCS#1 v1.5 padding.
 */
#include "brastell/crypto/private_key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/rsa.h>

#include "brastell/crypto/openssl_error.h"

namespace sorlen::brastell::crypto {

namespace {

std::string BigNumberParam(const EVP_PKEY* key, const char* name) {
  BIGNUM* value = nullptr;
  // An RSA key always carries n and e; an absent one leaves the text empty.
  if (EVP_PKEY_get_bn_param(key, name, &value) != 1) return {};
  // BN_num_bytes gives the shortest length, so no leading zero is written: 65537 takes three
  // bytes, 01 00 01, which fill one Base64 group without padding.
  std::string bytes(static_cast<std::size_t>(BN_num_bytes(value)), '\0');
  BN_bn2bin(value, reinterpret_cast<unsigned char*>(bytes.data()));
  BN_free(value);
  return Base64Encode(bytes);
}

}  // namespace

base::Result<RsaPrivateKey> RsaPrivateKey::Adopt(EVP_PKEY* key) {
  // Ownership is taken before the checks, so a rejected key is freed on the way out too.
  std::shared_ptr<EVP_PKEY> owned(key, EVP_PKEY_free);
  if (key == nullptr || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
    return base::Fail("private key is not an RSA key", base::ErrorKind::CertificateKey);
  }
  return RsaPrivateKey(std::move(owned));
}

PrivateKeyData GetPrivateKeyData(const RsaPrivateKey& key) {
  return {BigNumberParam(key.Get(), OSSL_PKEY_PARAM_RSA_N), BigNumberParam(key.Get(), OSSL_PKEY_PARAM_RSA_E)};
}

base::Result<std::string> SignPkcs1v15(const RsaPrivateKey& key, std::string_view data, HashAlgorithm algorithm) {
  const EVP_MD* md = algorithm == HashAlgorithm::kSha256 ? EVP_sha256() : EVP_sha1();
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // This points into ctx and is released with it, so it must not be freed separately.
  EVP_PKEY_CTX* pctx = nullptr;
  if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, md, nullptr, key.Get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1) {
    return base::Fail(TakeOpenSslError("cannot start the RSA signature"));
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t length = 0;
  // With no output buffer the call only reports the largest signature size, 256 bytes for a
  // 2048-bit key. The next call reads `length` as the buffer's size and overwrites it with the
  // bytes written.
  if (EVP_DigestSign(ctx.get(), nullptr, &length, bytes, data.size()) != 1) {
    return base::Fail(TakeOpenSslError("cannot size the RSA signature"));
  }
  std::string signature(length, '\0');
  if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, bytes, data.size()) != 1) {
    return base::Fail(TakeOpenSslError("RSA signature failed"));
  }
  signature.resize(length);
  return signature;
}

}  // namespace sorlen::brastell::crypto
