#pragma once

// Certificate files for the signer tests, made once per test program with the openssl
// command line in a private folder that goes away at exit.

#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/test_env.h"

namespace sorlen::brastell::testing {

namespace fs = std::filesystem;

inline constexpr const char* kPassword = "Cl4ve.Prueba";

// Runs a shell command quietly; true when it exits with 0.
inline bool Run(const std::string& command, const fs::path& log) {
  return std::system((command + " >>'" + log.string() + "' 2>&1").c_str()) == 0;
}

class TestCertificates {
 public:
  const fs::path& Dir() const { return dir_.Path(); }
  fs::path File(const std::string& name) const { return Dir() / name; }
  std::string Bytes(const std::string& name) const { return sorlen::testing::ReadFile(File(name)); }

  // A self-signed certificate with `subject` over the RSA key "signer.key", as PEM.
  fs::path SelfSigned(const std::string& name, const std::string& subject) const {
    const fs::path pem = File(name);
    Must("openssl req -x509 -utf8 -key " + Q(File("signer.key")) + " -days 30 -subj " + Q(subject) + " -out " + Q(pem));
    return pem;
  }

  // A PKCS#12 file of the RSA signer whose certificate is valid from `from_days` to `to_days`
  // days from now (negative: in the past), so that expired and future certificates can be tried.
  fs::path Dated(const std::string& name, long from_days, long to_days) const {
    const fs::path out = File(name);
    std::FILE* key_file = std::fopen(File("signer.key").c_str(), "r");
    if (key_file == nullptr) throw std::runtime_error("no signer key");
    EVP_PKEY* key = PEM_read_PrivateKey(key_file, nullptr, nullptr, nullptr);
    std::fclose(key_file);
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 77);
    X509_gmtime_adj(X509_getm_notBefore(cert), from_days * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), to_days * 86400);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Firmante Fechado"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, subject);
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
    PKCS12* p12 = PKCS12_create(kPassword, "firma", key, cert, nullptr, 0, 0, 0, 0, 0);
    std::FILE* file = std::fopen(out.c_str(), "wb");
    const bool written = p12 != nullptr && file != nullptr && i2d_PKCS12_fp(file, p12) == 1;
    if (file != nullptr) std::fclose(file);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!written) throw std::runtime_error("cannot write " + out.string());
    return out;
  }

  static const TestCertificates& Get() {
    static const TestCertificates certificates;
    return certificates;
  }

 private:
  TestCertificates() {
    const std::string pass = std::string(" -passout pass:") + kPassword;
    // A plain RSA signer in a modern and in a legacy (RC2/3DES) file.
    Must("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " + Q(File("signer.key")));
    Must("openssl req -x509 -key " + Q(File("signer.key")) + " -days 30 -set_serial 0x0102030405060708090a" +
         " -subj '/C=EC/O=Sorlen Pruebas/CN=Firmante Sorlen' -out " + Q(File("signer.pem")));
    Export("modern.p12", "signer.key", "signer.pem", "");
    Export("legacy.p12", "signer.key", "signer.pem", " -legacy");
    // An elliptic-curve key.
    Must("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj '/CN=EC' -keyout " +
         Q(File("ec.key")) + " -out " + Q(File("ec.pem")));
    Export("ec.p12", "ec.key", "ec.pem", "");
    // A certificate without its private key.
    Must("openssl pkcs12 -export -nokeys -in " + Q(File("signer.pem")) + " -out " + Q(File("nokey.p12")) + pass);
    // A signer issued by a test authority, its file carrying the authority too.
    Must("openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj '/C=EC/O=Sorlen/CN=Autoridad de Pruebas'"
         " -keyout " + Q(File("ca.key")) + " -out " + Q(File("ca.pem")));
    Must("openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out " + Q(File("leaf.key")));
    Must("openssl req -new -key " + Q(File("leaf.key")) + " -subj '/C=EC/CN=Firmante Emitido' -out " +
         Q(File("leaf.csr")));
    Must("openssl x509 -req -in " + Q(File("leaf.csr")) + " -CA " + Q(File("ca.pem")) + " -CAkey " +
         Q(File("ca.key")) + " -set_serial 4660 -days 30 -out " + Q(File("leaf.pem")));
    Export("chain.p12", "leaf.key", "leaf.pem", " -certfile " + Q(File("ca.pem")));
    // The same, but with no key id tying key and certificate, the authority listed first.
    sorlen::testing::WriteFile(File("bundle.pem"), Bytes("ca.pem") + Bytes("leaf.pem"));
    Must("openssl pkcs12 -export -nocerts -inkey " + Q(File("leaf.key")) + " -certfile " + Q(File("bundle.pem")) +
         " -out " + Q(File("nokeyid.p12")) + pass);
    // A signer whose subject and issuer carry every named attribute and one without a short name.
    SelfSigned("rich.pem",
               "/C=EC/ST=Pichincha/L=Quito/street=Av. Amazonas N1-23, Edificio X/postalCode=170135"
               "/O=Banco Central del Ecuador/OU=Entidad de Certificación/CN=AC BANCO CENTRAL"
               "/serialNumber=0968599020001/emailAddress=ca@example.ec");
    Export("rich.p12", "signer.key", "rich.pem", "");
  }

  static std::string Q(const fs::path& path) { return "'" + path.string() + "'"; }
  static std::string Q(const std::string& text) { return "'" + text + "'"; }

  void Must(const std::string& command) const {
    if (!Run(command, File("openssl.log"))) throw std::runtime_error("openssl failed: " + command);
  }

  void Export(const std::string& name, const std::string& key, const std::string& cert, const std::string& extra) {
    Must("openssl pkcs12 -export -inkey " + Q(File(key)) + " -in " + Q(File(cert)) + extra + " -out " + Q(File(name)) +
         " -passout pass:" + kPassword);
  }

  sorlen::testing::TempDir dir_;
};

}  // namespace sorlen::brastell::testing
