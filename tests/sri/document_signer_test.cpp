/*
 * Tests the signing of receipts with a PKCS#12 certificate and the errors given when that
 * certificate cannot be used. The signer keeps the path and password and reads the file when asked
 * to check or sign, so CheckCertificate, Sign and SignCreditNote meet the same problems with the
 * same messages. An error has two faces: Message is the Spanish sentence for the user, while
 * LogText also holds the cause in the library's words. Signed receipts are checked from outside as
 * well, which needs the xmlsec1 program.
 */
#include "sri/document_signer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "base/clock.h"
#include "brastell/test_certificates.h"
#include "sri/signing_certificate.h"
#include "sri/schema_check.h"
#include "support/test_env.h"

namespace sorlen::sri {
namespace {

using brastell::testing::kPassword;
using brastell::testing::TestCertificates;

// The invoice starts with an XML declaration and the credit note below does not, so signing is
// tried on both forms.
constexpr const char* kInvoice = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><factura id=\"comprobante\" "
                                 "version=\"1.1.0\"><infoTributaria><ambiente>1</ambiente></infoTributaria></factura>";
constexpr const char* kCreditNote = "<notaCredito id=\"comprobante\" version=\"1.0.0\"><motivo>Anulación</motivo>"
                                    "</notaCredito>";

TEST(DocumentSignerTest, SignsInvoicesAndCreditNotes) {
  auto signer = NewDocumentSigner(TestCertificates::Get().File("modern.p12").string(), kPassword);
  EXPECT_TRUE(signer->CheckCertificate());
  struct Case {
    const char* name;
    domain::HashAlgorithm algorithm;
    const char* signature_method;
  };
  // A number that names neither algorithm falls back to SHA-1 instead of failing.
  const Case kCases[] = {
      {"sha1", domain::HashAlgorithm::Sha1, "http://www.w3.org/2000/09/xmldsig#rsa-sha1"},
      {"sha256", domain::HashAlgorithm::Sha256, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"},
      {"unknown number", static_cast<domain::HashAlgorithm>(7), "http://www.w3.org/2000/09/xmldsig#rsa-sha1"},
  };
  for (const auto& c : kCases) {
    auto invoice = signer->Sign(kInvoice, c.algorithm);
    ASSERT_TRUE(invoice) << c.name << ": " << invoice.error().Message();
    // The root closes right after the signature, so the signature is its last child and no line
    // break follows the document.
    EXPECT_TRUE(invoice->ends_with("</ds:Signature></factura>")) << c.name;
    EXPECT_NE(invoice->find(c.signature_method), std::string::npos) << c.name;
    auto note = signer->SignCreditNote(kCreditNote, c.algorithm);
    ASSERT_TRUE(note) << c.name << ": " << note.error().Message();
    EXPECT_TRUE(note->ends_with("</ds:Signature></notaCredito>")) << c.name;
    EXPECT_NE(note->find(c.signature_method), std::string::npos) << c.name;
  }
}

// Marshalled receipts, signed: the invoice still matches the authority's schema (which
// admits the signature), and xmlsec accepts both signatures.
TEST(DocumentSignerTest, SignedReceiptsPassTheOutsideChecks) {
  const auto& certs = TestCertificates::Get();
  DocumentSigner signer(certs.File("chain.p12").string(), kPassword);
  auto invoice = signer.Sign(testing::Golden("factura_consumidor_final.xml"), domain::HashAlgorithm::Sha1);
  ASSERT_TRUE(invoice) << invoice.error().Message();
  EXPECT_TRUE(testing::MatchesSchema(*invoice, "factura_firmada.xml", testing::SchemaDir() / "factura_V1.1.0.xsd"));
  auto note = signer.SignCreditNote(testing::Golden("nota_credito_cliente_ruc.xml"), domain::HashAlgorithm::Sha1);
  ASSERT_TRUE(note) << note.error().Message();
  struct Signed {
    const char* file;
    const char* root;
    // A reference, not a copy: invoice and note live until the end of the test, past the loop that
    // uses them.
    const std::string& text;
  };
  for (const Signed& s : {Signed{"factura_firmada.xml", "factura", *invoice},
                          Signed{"nota_credito_firmada.xml", "notaCredito", *note}}) {
    const auto path = sorlen::testing::TestOutputDir() / "sri" / s.file;
    sorlen::testing::WriteFile(path, s.text);
    // The id option tells xmlsec1 that the root's id attribute is an ID; no DTD declares it, and
    // without that the reference to #comprobante could not be resolved. With x509 as the only key
    // data allowed, the key must come from a certificate, which is then verified up to ca.pem.
    EXPECT_TRUE(brastell::testing::Run("xmlsec1 --verify --id-attr:id " + std::string(s.root) +
                                           " --enabled-key-data x509 --trusted-pem '" + certs.File("ca.pem").string() +
                                           "' '" + path.string() + "'",
                                       certs.File("xmlsec.log")))
        << s.file;
  }
}

// What a person may never read: the words of OpenSSL, libxml2 and the system.
constexpr const char* kLibraryWords[] = {"PKCS", "pkcs", "mac verify", "decode", "parse", "OpenSSL", "SSL", "xml",
                                         "XML", "No such file", "RSA key", "failed"};

TEST(DocumentSignerTest, CertificateProblemsReadAsSpanishWithTheLibraryWordsOnlyForTheLog) {
  const auto& certs = TestCertificates::Get();
  const std::string missing = (certs.Dir() / "no-existe.p12").string();
  sorlen::testing::TempDir dir;
  const std::string empty = (dir.Path() / "vacio.p12").string();
  sorlen::testing::WriteFile(empty, "");
  const std::string text = (dir.Path() / "firma.p12").string();
  // A PEM heading under a .p12 name: the content decides, not the extension.
  sorlen::testing::WriteFile(text, "-----BEGIN CERTIFICATE-----\n");
  // The two numbers are days from now: -60 to -1 ended yesterday, and 2 to 60 starts in two days.
  const std::string expired = certs.Dated("vencido.p12", -60, -1).string();
  const std::string future = certs.Dated("futuro.p12", 2, 60).string();
  // The message gives the day in Ecuador, five hours behind UTC, so the expected day is formatted
  // at that offset; an end at 03:00 UTC belongs to the day before.
  const std::string day_after = base::FormatAtOffset(base::Now() - std::chrono::days(1), base::kEcuadorOffset, "%d/%m/%Y");
  const std::string day_from = base::FormatAtOffset(base::Now() + std::chrono::days(2), base::kEcuadorOffset, "%d/%m/%Y");
  struct Case {
    const char* name;
    std::string path;
    const char* password;
    bool credit_note;
    std::string want;
    base::ErrorKind kind;
    std::string logged;  // found in the log text
  };
  using base::ErrorKind;
  // The want column is the full sentence shown, the logged column a fragment of the cause beneath
  // it. The missing key and the elliptic-curve key share one sentence and one kind, and only the
  // log tells them apart.
  const Case kCases[] = {
      {"missing file", missing, kPassword, false,
       "no se pudo leer el archivo del certificado " + missing + ": el archivo no existe",
       ErrorKind::CertificateUnreadable, "No such file or directory"},
      {"a folder, credit note", dir.Path().string(), kPassword, true,
       "no se pudo leer el archivo del certificado " + dir.Path().string() + ": es una carpeta",
       ErrorKind::CertificateUnreadable, "Is a directory"},
      {"wrong password", certs.File("modern.p12").string(), "clave-equivocada", false,
       "la contraseña del certificado no es correcta", ErrorKind::CertificatePassword, "mac verify failure"},
      {"wrong password, credit note", certs.File("legacy.p12").string(), "", true,
       "la contraseña del certificado no es correcta", ErrorKind::CertificatePassword, "mac verify failure"},
      {"empty file", empty, kPassword, false,
       "el archivo " + empty + " no es un certificado de firma electrónica (.p12) válido",
       ErrorKind::CertificateFormat, "no es un archivo PKCS#12 válido"},
      {"a text file, credit note", text, kPassword, true,
       "el archivo " + text + " no es un certificado de firma electrónica (.p12) válido",
       ErrorKind::CertificateFormat, "no es un archivo PKCS#12 válido"},
      {"no private key", certs.File("nokey.p12").string(), kPassword, false,
       "el certificado no contiene una clave privada RSA con la que firmar", ErrorKind::CertificateKey,
       "the file holds no private key"},
      {"elliptic curve", certs.File("ec.p12").string(), kPassword, false,
       "el certificado no contiene una clave privada RSA con la que firmar", ErrorKind::CertificateKey,
       "private key is not an RSA key"},
      {"expired", expired, kPassword, false, "el certificado de firma electrónica venció el " + day_after,
       ErrorKind::CertificateExpired, "valid from"},
      {"not yet valid, credit note", future, kPassword, true,
       "el certificado de firma electrónica aún no es válido: rige desde el " + day_from,
       ErrorKind::CertificateExpired, "valid from"},
  };
  for (const auto& c : kCases) {
    DocumentSigner signer(c.path, c.password);
    // The check before an emission draws its number finds what signing would.
    const auto checked = signer.CheckCertificate();
    ASSERT_FALSE(checked) << c.name;
    EXPECT_EQ(checked.error().Message(), c.want) << c.name;
    EXPECT_EQ(checked.error().Kind(), c.kind) << c.name;
    // The signer that failed the check is used again, and signing must end in the same sentence
    // and kind.
    auto got = c.credit_note ? signer.SignCreditNote(kCreditNote, domain::HashAlgorithm::Sha1)
                             : signer.Sign(kInvoice, domain::HashAlgorithm::Sha1);
    ASSERT_FALSE(got) << c.name;
    const std::string& shown = got.error().Message();
    EXPECT_EQ(shown, c.want) << c.name;
    EXPECT_EQ(got.error().Kind(), c.kind) << c.name;
    EXPECT_TRUE(IsCertificateProblem(got.error())) << c.name;
    // Some sentences contain the file's path, so running the tests under a folder whose name has
    // one of these words, such as xml, would fail here.
    for (const char* word : kLibraryWords) EXPECT_EQ(shown.find(word), std::string::npos) << c.name << ": " << word;
    EXPECT_NE(base::LogText(got.error()).find(c.logged), std::string::npos) << c.name << ": " << base::LogText(got.error());
    // Searching for an empty password would succeed in any text, so only rows with a real one can
    // show that it stays out of the log.
    if (*c.password != '\0') {
      EXPECT_EQ(base::LogText(got.error()).find(c.password), std::string::npos) << c.name;
    }
  }
}

TEST(DocumentSignerTest, ReadsTheFileAtEveryCall) {
  const auto& certs = TestCertificates::Get();
  sorlen::testing::TempDir dir;
  const auto path = dir.Path() / "firma.p12";
  // Works on a copy in a temporary folder, since the file is replaced below and the other tests
  // share the original.
  std::filesystem::copy_file(certs.File("modern.p12"), path);
  DocumentSigner signer(path.string(), kPassword);
  ASSERT_TRUE(signer.Sign(kInvoice, domain::HashAlgorithm::Sha1));
  // Without overwrite_existing, copy_file refuses an existing target. The new file opens with the
  // same password, so the second signing gets past that step and fails on the key type, which
  // proves that the first key was not kept.
  std::filesystem::copy_file(certs.File("ec.p12"), path, std::filesystem::copy_options::overwrite_existing);
  auto got = signer.Sign(kInvoice, domain::HashAlgorithm::Sha1);
  ASSERT_FALSE(got);
  // Root reaches the cause beneath the Spanish sentence, while Kind is read from the error itself.
  EXPECT_EQ(got.error().Root().Message(), "private key is not an RSA key");
  EXPECT_EQ(got.error().Kind(), base::ErrorKind::CertificateKey);
}

}  // namespace
}  // namespace sorlen::sri
