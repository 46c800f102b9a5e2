/*
 * Checks the text that GetIssuerName builds from a certificate's issuer: attribute order, escapes
 * and the fallback for attributes without a short name. Each table row has a self-signed
 * certificate made from its subject, loads it from PEM and compares the complete string. A last
 * test uses an issued certificate, where issuer and subject differ.
 */
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <cstdio>
#include <string>

#include "brastell/crypto/certificate.h"
#include "brastell/test_certificates.h"

namespace sorlen::brastell::crypto {
namespace {

using brastell::testing::TestCertificates;

// Throws if the file cannot be opened or holds no certificate, so a missing fixture fails with its
// path instead of a null pointer further on. The file is closed before that check and thus on both
// ways out.
Certificate LoadPem(const std::filesystem::path& path) {
  FILE* file = std::fopen(path.c_str(), "r");
  X509* x509 = file != nullptr ? PEM_read_X509(file, nullptr, nullptr, nullptr) : nullptr;
  if (file != nullptr) std::fclose(file);
  if (x509 == nullptr) throw std::runtime_error("cannot read " + path.string());
  return *Certificate::Adopt(x509);
}

TEST(IssuerNameTest, Rfc2253MostSpecificFirst) {
  struct Case {
    const char* subject;  // self-signed, so also the issuer
    const char* want;
  };
  const Case kCases[] = {
      {"/C=EC/O=Sorlen/CN=Firmante", "CN=Firmante,O=Sorlen,C=EC"},
      // Every named attribute in the fixed order, whatever the certificate's order.
      {"/CN=X/C=EC/serialNumber=123/ST=Pichincha/OU=Unidad/L=Quito/O=Org/postalCode=170135/street=Calle 1",
       "SERIALNUMBER=123,CN=X,OU=Unidad,O=Org,POSTALCODE=170135,STREET=Calle 1,L=Quito,ST=Pichincha,C=EC"},
      // Attributes without a short name go last as type number and DER in hexadecimal.
      {"/emailAddress=a@b.ec/CN=X/C=EC", "CN=X,C=EC,1.2.840.113549.1.9.1=#16066140622e6563"},
      {"/CN=X/DC=ec/UID=u1", "CN=X,0.9.2342.19200300.100.1.1=#0c027531,0.9.2342.19200300.100.1.25=#16026563"},
      // RFC 2253 escapes; then ", " loses its blank even inside a value.
      {"/CN=Pérez\\, Juan\\+Hijos/O=a;b<c>\"d\"/OU=#uno/L= borde ",
       "CN=Pérez\\,Juan\\+Hijos,OU=\\#uno,O=a\\;b\\<c\\>\\\"d\\\",L=\\ borde\\ "},
      {"/C=EC/ST=Pichincha/L=Quito/street=Av. Amazonas N1-23, Edificio X/postalCode=170135"
       "/O=Banco Central del Ecuador/OU=Entidad de Certificación/CN=AC BANCO CENTRAL"
       "/serialNumber=0968599020001/emailAddress=ca@example.ec",
       "SERIALNUMBER=0968599020001,CN=AC BANCO CENTRAL,OU=Entidad de Certificación,O=Banco Central del Ecuador,"
       "POSTALCODE=170135,STREET=Av. Amazonas N1-23\\,Edificio X,L=Quito,ST=Pichincha,C=EC,"
       "1.2.840.113549.1.9.1=#160d6361406578616d706c652e6563"},
  };
  const auto& certs = TestCertificates::Get();
  int n = 0;
  for (const auto& c : kCases) {
    // The counter gives each case a file of its own, name-0.pem, name-1.pem and so on, so no row
    // can read the certificate of another.
    const auto pem = certs.SelfSigned("name-" + std::to_string(n++) + ".pem", c.subject);
    EXPECT_EQ(GetIssuerName(LoadPem(pem)), c.want) << c.subject;
  }
}

TEST(IssuerNameTest, IssuedCertificateNamesItsAuthority) {
  const auto& certs = TestCertificates::Get();
  // With self-signed certificates, code that read the subject by mistake would pass as well. Only
  // a certificate signed by another authority shows that the issuer is used.
  EXPECT_EQ(GetIssuerName(LoadPem(certs.File("leaf.pem"))), "CN=Autoridad de Pruebas,O=Sorlen,C=EC");
}

}  // namespace
}  // namespace sorlen::brastell::crypto
