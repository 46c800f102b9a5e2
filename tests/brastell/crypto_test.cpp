/*
 * Checks the cryptographic helpers, from digests and Base64 to opening PKCS#12 files, exporting
 * the key and signing. Generated test certificates supply the input: ParsePKCS12 opens one with
 * the shared password, and GetKeyPair yields the key and certificate that the later checks use.
 * Where possible the results are compared with OpenSSL's own functions, so that an error in the
 * helpers cannot confirm itself.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <string>

#include "brastell/crypto/certificate.h"
#include "brastell/crypto/digest.h"
#include "brastell/crypto/pkcs12.h"
#include "brastell/crypto/private_key.h"
#include "brastell/test_certificates.h"

namespace sorlen::brastell::crypto {
namespace {

using brastell::testing::kPassword;
using brastell::testing::TestCertificates;

// Expects padded Base64 without line breaks. EVP_DecodeBlock returns three bytes for every four
// characters and counts padding as zero bytes, so one byte is taken off for each equals sign:
// "Zg==" gives 3 - 2 = 1.
std::string Base64Decode(const std::string& text) {
  std::string out(text.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<std::size_t>(n) - static_cast<std::size_t>(std::count(text.begin(), text.end(), '=')));
  return out;
}

// The buffer starts out zeroed, so a subject without a common name gives an empty string; a name
// over 255 bytes would be cut.
std::string SubjectCommonName(const Certificate& certificate) {
  char name[256] = {};
  X509_NAME_get_text_by_NID(X509_get_subject_name(certificate.Get()), NID_commonName, name, sizeof name);
  return name;
}

TEST(DigestTest, KnownValues) {
  struct Case {
    const char* input;
    HashAlgorithm algorithm;
    const char* want;
  };
  // The expected texts are Base64 of the raw digest, not of its hexadecimal form: 20 bytes of
  // SHA-1 make 28 characters, 32 bytes of SHA-256 make 44.
  const Case kCases[] = {
      {"abc", HashAlgorithm::kSha1, "qZk+NkcGgWq6PiVxeFDCbJzQ2J0="},
      {"abc", HashAlgorithm::kSha256, "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      {"", HashAlgorithm::kSha1, "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},
  };
  for (const auto& c : kCases) EXPECT_EQ(Digest(c.input, c.algorithm), c.want) << c.input;
  EXPECT_EQ(SHA1("abc"), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(SHA256("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(DigestTest, Base64PadsAndNeverBreaksLines) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  // 300 bytes become 400 characters, well beyond the 64 after which PEM-style encoders start a new
  // line.
  EXPECT_EQ(Base64Encode(std::string(300, '\xff')).find('\n'), std::string::npos);
}

TEST(DigestTest, OnlyOneMeansSha256) {
  EXPECT_EQ(HashAlgorithmFromNumber(1), HashAlgorithm::kSha256);
  // Other numbers are not an error but fall back to SHA-1.
  for (const int n : {0, 2, -1, 256}) EXPECT_EQ(HashAlgorithmFromNumber(n), HashAlgorithm::kSha1) << n;
}

TEST(ParsePkcs12Test, FindsTheSigningCertificate) {
  struct Case {
    const char* file;
    const char* common_name;
    // Serial numbers are compared as decimal text, since the longer one here does not fit into 64
    // bits.
    const char* serial;
  };
  const Case kCases[] = {
      {"modern.p12", "Firmante Sorlen", "4759477275222530853130"},
      {"legacy.p12", "Firmante Sorlen", "4759477275222530853130"},
      {"chain.p12", "Firmante Emitido", "4660"},
      {"nokeyid.p12", "Firmante Emitido", "4660"},
  };
  const auto& certs = TestCertificates::Get();
  for (const auto& c : kCases) {
    auto store = ParsePKCS12(certs.Bytes(c.file), kPassword);
    ASSERT_TRUE(store) << c.file << ": " << store.error().Message();
    const auto [key, certificate] = store->GetKeyPair();
    EXPECT_EQ(SubjectCommonName(certificate), c.common_name) << c.file;
    EXPECT_EQ(GetSerialNumber(certificate), c.serial) << c.file;
    // The right name alone would not show that the certificate belongs to the key, so OpenSSL
    // compares the public halves as well.
    EXPECT_EQ(X509_check_private_key(certificate.Get(), key.Get()), 1) << c.file;
  }
}

TEST(ParsePkcs12Test, LegacyFileReallyUsesOldCiphers) {
  const auto& certs = TestCertificates::Get();
  const auto info = certs.File("legacy-info.txt");
  // Guards the legacy.p12 case above: if the file had been made with modern ciphers, that case
  // would pass without testing the old ones. OpenSSL's description of the file goes to a text
  // file, which must mention RC2.
  ASSERT_TRUE(brastell::testing::Run("openssl pkcs12 -legacy -info -noout -passin pass:" + std::string(kPassword) +
                                         " -in '" + certs.File("legacy.p12").string() + "'",
                                     info));
  EXPECT_NE(sorlen::testing::ReadFile(info).find("RC2"), std::string::npos);
}

constexpr const char* kNotPkcs12 = "failed to decode pkcs12: no es un archivo PKCS#12 válido";

TEST(ParsePkcs12Test, Refusals) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* password;
    const char* want;
  };
  const auto& certs = TestCertificates::Get();
  // Damage has to be told apart from a wrong password. Even a file that lacks just its last byte
  // must be reported as no valid PKCS#12 file, not as a MAC failure.
  const Case kCases[] = {
      {"wrong password", certs.Bytes("modern.p12"), "otra-clave", "failed to decode pkcs12: mac verify failure"},
      {"elliptic curve", certs.Bytes("ec.p12"), kPassword, "private key is not an RSA key"},
      {"not pkcs12", "no soy un certificado", kPassword, kNotPkcs12},
      {"empty", "", kPassword, kNotPkcs12},
      {"truncated", certs.Bytes("modern.p12").substr(0, certs.Bytes("modern.p12").size() / 2), kPassword, kNotPkcs12},
      {"cut by one byte", certs.Bytes("modern.p12").substr(0, certs.Bytes("modern.p12").size() - 1), kPassword,
       kNotPkcs12},
  };
  for (const auto& c : kCases) {
    auto store = ParsePKCS12(c.bytes, c.password);
    ASSERT_FALSE(store) << c.name;
    // This text is fixed and must match entirely. For the other refusals the beginning is enough,
    // as further detail may follow it.
    if (c.want == std::string_view(kNotPkcs12)) {
      EXPECT_EQ(store.error().Message(), kNotPkcs12) << c.name;
    } else {
      EXPECT_TRUE(store.error().Message().starts_with(c.want)) << c.name << ": " << store.error().Message();
    }
    // The password that was tried must not appear in the message, which may end up on screen or in
    // a log.
    EXPECT_EQ(store.error().Message().find(c.password), std::string::npos) << c.name;
  }
}

TEST(PrivateKeyTest, KeyValueIsBigEndianWithoutLeadingZeros) {
  auto store = ParsePKCS12(TestCertificates::Get().Bytes("modern.p12"), kPassword);
  ASSERT_TRUE(store);
  const PrivateKeyData data = GetPrivateKeyData(store->GetKeyPair().Key);
  // AQAB is 65537 as the three bytes 01 00 01; a fixed width of four bytes would put a zero in
  // front and change the text.
  EXPECT_EQ(data.Exponent, "AQAB");
  const std::string modulus = Base64Decode(data.Modulus);
  // A 2048-bit modulus has exactly 256 bytes. The sign byte that DER puts before a number with its
  // top bit set would make it 257.
  ASSERT_EQ(modulus.size(), 256u);
  EXPECT_NE(modulus[0], '\0');
}

TEST(PrivateKeyTest, SignatureVerifiesWithTheCertificate) {
  auto store = ParsePKCS12(TestCertificates::Get().Bytes("modern.p12"), kPassword);
  ASSERT_TRUE(store);
  const auto [key, certificate] = store->GetKeyPair();
  for (const HashAlgorithm algorithm : {HashAlgorithm::kSha1, HashAlgorithm::kSha256}) {
    auto signature = SignPkcs1v15(key, "datos firmados", algorithm);
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->size(), 256u);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Verifying goes straight through OpenSSL with the certificate's public key, independent of
    // SignPkcs1v15. For an RSA key the default padding is PKCS#1 v1.5, so none is set.
    EVP_DigestVerifyInit(ctx, nullptr, algorithm == HashAlgorithm::kSha256 ? EVP_sha256() : EVP_sha1(), nullptr,
                         X509_get0_pubkey(certificate.Get()));
    const std::string data = "datos firmados";
    // EXPECT rather than ASSERT, as a failed ASSERT would return before the context is freed.
    EXPECT_EQ(EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()),
              1);
    EVP_MD_CTX_free(ctx);
  }
}

TEST(CertificateTest, HashIsTheDigestOfTheDer) {
  auto store = ParsePKCS12(TestCertificates::Get().Bytes("modern.p12"), kPassword);
  ASSERT_TRUE(store);
  const Certificate& certificate = store->GetKeyPair().Cert;
  // The hash covers the whole DER encoding and has the same Base64 form as SHA1 and SHA256.
  EXPECT_EQ(GetCertHash(certificate, HashAlgorithm::kSha1), SHA1(certificate.Der()));
  EXPECT_EQ(GetCertHash(certificate, HashAlgorithm::kSha256), SHA256(certificate.Der()));
}

}  // namespace
}  // namespace sorlen::brastell::crypto
