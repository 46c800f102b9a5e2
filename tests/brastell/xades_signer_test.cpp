/*
 * Signs invoices and credit notes with the PKCS#12 files of TestCertificates and checks the
 * outcome in two ways: by searching the signed text, and by handing the saved file to the xmlsec1
 * command line. Sign decodes the file and calls SignWithKeyStore; its text then goes through Save
 * to XmlsecVerifies, or is cut up with Between, Count and WithoutSignature. Identifiers and
 * signing time change from one signature to the next, so two signed texts are not expected to be
 * equal as a whole: the tests take the signature out or pick single values first. The last two
 * tests also call the entry points that take the file's bytes and a password.
 */
#include "brastell/signer/xades_signer.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "base/clock.h"
#include "brastell/crypto/certificate.h"
#include "brastell/crypto/pkcs12.h"
#include "brastell/test_certificates.h"
#include "support/test_env.h"

namespace sorlen::brastell::signer {
namespace {

namespace fs = std::filesystem;
using brastell::testing::kPassword;
using brastell::testing::TestCertificates;

// The root's id, "comprobante", is what the signature's reference to the document points at. The
// text holds accented letters and escaped characters, among them a numeric escape for a quote,
// which canonical XML would write as a plain quote. LeadingBlanksAndDeclarationChangeNothing
// therefore also shows that the signer gives back the document's own text and not its canonical
// form.
constexpr const char* kInvoice =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><factura id=\"comprobante\" version=\"1.1.0\"><infoTributaria>"
    "<ambiente>1</ambiente><tipoEmision>1</tipoEmision><razonSocial>Comercial Ñandú &amp; Cía</razonSocial>"
    "<ruc>1790011223001</ruc><claveAcceso>1206202501179001122300110010010000000011234567813</claveAcceso>"
    "<codDoc>01</codDoc><estab>001</estab><ptoEmi>001</ptoEmi><secuencial>000000001</secuencial>"
    "<dirMatriz>Av. Amazonas</dirMatriz></infoTributaria><infoFactura><fechaEmision>12/06/2025</fechaEmision>"
    "<razonSocialComprador>CONSUMIDOR FINAL</razonSocialComprador><totalSinImpuestos>10.00</totalSinImpuestos>"
    "<importeTotal>11.50</importeTotal><moneda>DOLAR</moneda></infoFactura><detalles><detalle>"
    "<descripcion>Café &#34;premium&#34; &lt;1kg&gt;</descripcion><cantidad>1.000000</cantidad>"
    "<precioUnitario>10.000000</precioUnitario><detallesAdicionales></detallesAdicionales></detalle></detalles>"
    "</factura>";

// Has the same id as the invoice under another root. ErrorChains relies on neither document
// holding the other's closing root tag; the word "factura" in `motivo` is plain text and does not
// count as one.
constexpr const char* kCreditNote =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><notaCredito id=\"comprobante\" version=\"1.0.0\"><infoTributaria>"
    "<ambiente>1</ambiente><codDoc>04</codDoc><secuencial>000000002</secuencial></infoTributaria>"
    "<infoNotaCredito><fechaEmision>13/06/2025</fechaEmision><dirEstablecimiento></dirEstablecimiento>"
    "<motivo>Anulación de la factura</motivo></infoNotaCredito><detalles></detalles></notaCredito>";

// Gives the text after the first `open` up to the next `close`: with "id=" and ";" the text
// "id=7;" gives "7". A missing `open` gives an empty string, so two results that are equal may
// both be missing. With a missing `close` the length passed to substr is larger than what is left,
// and the rest of the text comes back.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t start = text.find(open);
  if (start == std::string::npos) return {};
  const std::size_t from = start + open.size();
  return text.substr(from, text.find(close, from) - from);
}

// Moves on by one character after a match, not by the length of `what`, so overlapping matches
// count as well: "aa" is found twice in "aaa". The strings counted in these tests cannot overlap
// themselves.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Cuts from the opening of the signature to the end of its closing tag and joins what is left. The
// blank in the search text keeps it from matching longer element names that begin the same way.
// Neither search is checked, so the text must hold a signature; the callers assert first that
// signing succeeded.
std::string WithoutSignature(const std::string& text) {
  const std::size_t start = text.find("<ds:Signature ");
  const std::string close = "</ds:Signature>";
  return text.substr(0, start) + text.substr(text.find(close) + close.size());
}

// Returns the path so that the call can stand as an argument of XmlsecVerifies. The files share
// one folder, so a new test needs names that no other test uses.
fs::path Save(const std::string& name, const std::string& text) {
  const fs::path path = sorlen::testing::TestOutputDir() / "brastell" / name;
  sorlen::testing::WriteFile(path, text);
  return path;
}

// The outside check the authority's own tools agree with.
bool XmlsecVerifies(const fs::path& signed_file, const char* root, const fs::path& trusted) {
  // Without a DTD the tool does not know that the root's `id` is an identifier, so the option
  // names attribute and element; otherwise the reference to "#comprobante" would find nothing.
  // Allowing x509 key data alone makes the key come from the embedded certificate, which has to
  // lead to `trusted`, and not from the bare key value beside it. Run looks at the exit status, so
  // a missing xmlsec1 gives false just as a refused signature does.
  return brastell::testing::Run("xmlsec1 --verify --id-attr:id " + std::string(root) +
                                    " --enabled-key-data x509 --trusted-pem '" + trusted.string() + "' '" +
                                    signed_file.string() + "'",
                                TestCertificates::Get().File("xmlsec.log"));
}

// As the program signs: the PKCS#12 bytes decoded with the test password, then the signature.
base::Result<std::string> Sign(std::string_view document, const std::string& p12, HashAlgorithm algorithm,
                               std::string_view root = "factura") {
  // The file is decoded anew on each call, so SignsOnSeveralThreadsAtOnce runs the decoding on its
  // threads too. A failure is passed on with its error unchanged.
  auto key_store = crypto::ParsePKCS12(p12, kPassword);
  if (!key_store) return base::Fail(std::move(key_store.error()));
  return SignWithKeyStore(document, *key_store, root, algorithm);
}

// `p12` and `trusted` are names of files in TestCertificates: the first signs, the second is the
// certificate that xmlsec1 is told to trust. `root` goes both to the signer and to xmlsec1, so it
// has to be the root of `document`.
struct Case {
  const char* name;
  const char* root;
  const char* document;
  const char* p12;
  const char* trusted;
  HashAlgorithm algorithm;
};

// A self-signed signer is its own trusted certificate; the signer in chain.p12 and nokeyid.p12 was
// issued by the test authority, hence ca.pem. For nokeyid.p12 the certificate has to be picked by
// its key: if the authority's, which is listed first, were embedded alone, its public key would
// not fit the signature and the check would fail.
const Case kVerifyCases[] = {
    {"factura-sha1", "factura", kInvoice, "modern.p12", "signer.pem", HashAlgorithm::kSha1},
    {"factura-sha256", "factura", kInvoice, "modern.p12", "signer.pem", HashAlgorithm::kSha256},
    {"factura-legacy", "factura", kInvoice, "legacy.p12", "signer.pem", HashAlgorithm::kSha1},
    {"factura-rich-issuer", "factura", kInvoice, "rich.p12", "rich.pem", HashAlgorithm::kSha1},
    {"nota-credito-sha1", "notaCredito", kCreditNote, "chain.p12", "ca.pem", HashAlgorithm::kSha1},
    {"nota-credito-sha256", "notaCredito", kCreditNote, "nokeyid.p12", "ca.pem", HashAlgorithm::kSha256},
};

TEST(XadesSignerTest, XmlsecVerifiesSignedDocuments) {
  const auto& certs = TestCertificates::Get();
  for (const auto& c : kVerifyCases) {
    auto signed_text = Sign(c.document, certs.Bytes(c.p12), c.algorithm, c.root);
    // Asserted because a failed result has no text to save. The outside check below is an EXPECT,
    // so one refused document does not keep the later cases from running.
    ASSERT_TRUE(signed_text) << c.name << ": " << signed_text.error().Message();
    const fs::path file = Save(std::string("signed-") + c.name + ".xml", *signed_text);
    EXPECT_TRUE(XmlsecVerifies(file, c.root, certs.File(c.trusted))) << c.name << ", see " << file;
  }
}

TEST(XadesSignerTest, ChangedByteFailsVerification) {
  const auto& certs = TestCertificates::Get();
  auto signed_text = Sign(kInvoice, certs.Bytes("modern.p12"), HashAlgorithm::kSha256);
  ASSERT_TRUE(signed_text);
  // The unchanged file has to pass before any refusal means something, since XmlsecVerifies also
  // gives false when the tool cannot run.
  ASSERT_TRUE(XmlsecVerifies(Save("untampered.xml", *signed_text), "factura", certs.File("signer.pem")));
  // A signer whom the trusted certificate did not issue is refused as well.
  EXPECT_FALSE(XmlsecVerifies(Save("untampered.xml", *signed_text), "factura", certs.File("ca.pem")));
  // The first occurrence of `from` is replaced by `to`. Both have the same length and differ in
  // one character, which leaves the XML well formed, so the refusal comes from the signature and
  // not from the parser.
  struct Change {
    const char* name;
    const char* from;
    const char* to;
  };
  // The three changes hit the three parts that the signature refers to: the document, the signed
  // properties with the signing time, and the key information. In the last case xmlsec1 still
  // reads an intact certificate; what no longer fits is the digest over the key information around
  // it.
  const Change kChanges[] = {
      {"document-amount", "<importeTotal>11.50<", "<importeTotal>11.51<"},
      {"signing-time", "<etsi:SigningTime>2", "<etsi:SigningTime>1"},
      {"key-info", "<ds:Exponent>AQAB<", "<ds:Exponent>AQAC<"},
  };
  for (const auto& change : kChanges) {
    std::string tampered = *signed_text;
    const std::size_t at = tampered.find(change.from);
    // Without a match, replace would throw std::out_of_range; the assertion names the change whose
    // text is gone from the output.
    ASSERT_NE(at, std::string::npos) << change.name;
    tampered.replace(at, std::string(change.from).size(), change.to);
    const fs::path file = Save(std::string("tampered-") + change.name + ".xml", tampered);
    EXPECT_FALSE(XmlsecVerifies(file, "factura", certs.File("signer.pem"))) << change.name;
  }
}

TEST(XadesSignerTest, LayoutOfTheSignature) {
  // One HashAlgorithm value decides both addresses: `digest` is used for the references and the
  // certificate's hash, `signature` for the RSA signature.
  struct Uris {
    HashAlgorithm algorithm;
    const char* digest;
    const char* signature;
  };
  const Uris kUris[] = {
      {HashAlgorithm::kSha1, "http://www.w3.org/2000/09/xmldsig#sha1", "http://www.w3.org/2000/09/xmldsig#rsa-sha1"},
      {HashAlgorithm::kSha256, "http://www.w3.org/2001/04/xmlenc#sha256",
       "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"},
  };
  const auto& certs = TestCertificates::Get();
  auto store = crypto::ParsePKCS12(certs.Bytes("rich.p12"), kPassword);
  ASSERT_TRUE(store);
  // Refers into `store`, which therefore has to outlive the loop. The signature must repeat this
  // certificate's hash, issuer and serial number.
  const crypto::Certificate& cert = store->GetKeyPair().Cert;
  for (const auto& u : kUris) {
    // Taken right before and right after signing, to enclose the signing time. The texts have a
    // fixed width, run from year to second and end in the same offset, so comparing them as
    // strings compares the times. Equal ends are allowed, because all three often fall within one
    // second.
    const std::string before = base::FormatAtOffset(base::Now(), base::kEcuadorOffset, "%Y-%m-%dT%H:%M:%S-05:00");
    auto out = Sign(kInvoice, certs.Bytes("rich.p12"), u.algorithm);
    const std::string after = base::FormatAtOffset(base::Now(), base::kEcuadorOffset, "%Y-%m-%dT%H:%M:%S-05:00");
    ASSERT_TRUE(out) << u.digest;
    const std::string& s = *out;
    // The declaration is written anew: the one in kInvoice has no `standalone` and no line break
    // after it, the expected one has both.
    EXPECT_TRUE(s.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                              "<factura id=\"comprobante\" version=\"1.1.0\"><infoTributaria>"));
    EXPECT_NE(s.find("</detalles><ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\""),
              std::string::npos);
    EXPECT_TRUE(s.ends_with("</ds:Object></ds:Signature></factura>"));
    EXPECT_EQ(Count(s, "xmlns:ds="), 1u);
    EXPECT_EQ(Count(s, "xmlns:etsi="), 1u);
    EXPECT_NE(s.find("<etsi:QualifyingProperties xmlns:etsi=\"http://uri.etsi.org/01903/v1.3.2#\" Target=\"#Signature"),
              std::string::npos);
    // Three references and the certificate's digest make 4, all with the same algorithm. Empty
    // elements are expected with a separate closing tag, so the short form would not be counted.
    EXPECT_EQ(Count(s, "<ds:DigestMethod Algorithm=\"" + std::string(u.digest) + "\"></ds:DigestMethod>"), 4u);
    EXPECT_EQ(Count(s, "<ds:SignatureMethod Algorithm=\"" + std::string(u.signature) + "\">"), 1u);
    EXPECT_EQ(Between(s, "<etsi:CertDigest>", "</etsi:CertDigest>"),
              "<ds:DigestMethod Algorithm=\"" + std::string(u.digest) + "\"></ds:DigestMethod><ds:DigestValue>" +
                  crypto::GetCertHash(cert, u.algorithm) + "</ds:DigestValue>");
    EXPECT_EQ(Between(s, "<ds:X509IssuerName>", "<"), crypto::GetIssuerName(cert));
    EXPECT_EQ(Between(s, "<ds:X509SerialNumber>", "<"), crypto::GetSerialNumber(cert));
    const std::string time = Between(s, "<etsi:SigningTime>", "<");
    EXPECT_TRUE(before <= time && time <= after) << time;

    // Seven identifiers, each its prefix and eight lower-case hexadecimal characters,
    // each named where it is used.
    const std::regex ids(
        "<ds:Signature xmlns:ds=\"[^\"]+\" Id=\"(Signature[0-9a-f]{8})\">"
        "<ds:SignedInfo Id=\"Signature-SignedInfo[0-9a-f]{8}\">.*"
        "<ds:Reference Type=\"http://uri.etsi.org/01903#SignedProperties\" "
        "URI=\"#(Signature-SignedProperties[0-9a-f]{8})\">.*"
        "<ds:Reference URI=\"#(Certificate[0-9a-f]{8})\">.*"
        "<ds:Reference Id=\"(Reference-ID-[0-9a-f]{8})\" URI=\"#comprobante\"><ds:Transforms>"
        "<ds:Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"></ds:Transform>.*"
        "<ds:SignatureValue Id=\"SignatureValue[0-9a-f]{8}\">[A-Za-z0-9+/=]{344}</ds:SignatureValue>"
        "<ds:KeyInfo Id=\"\\3\"><ds:X509Data><ds:X509Certificate>.*"
        "<ds:Object Id=\"Signature-Object[0-9a-f]{8}\">"
        "<etsi:QualifyingProperties xmlns:etsi=\"[^\"]+\" Target=\"#\\1\">"
        "<etsi:SignedProperties Id=\"\\2\">.*<etsi:DataObjectFormat ObjectReference=\"#\\4\">"
        "<etsi:Description>contenido comprobante</etsi:Description><etsi:MimeType>text/xml</etsi:MimeType>.*");
    // The numbers \1 to \4 repeat captured identifiers, which ties each reference to the element
    // it names. The dot does not match a line break, so the signature has to be on one line, the
    // base64 of the certificate included. The signature value has 344 characters because a
    // 2048-bit key gives 256 bytes, and base64 turns these into 86 groups of 4.
    EXPECT_TRUE(std::regex_search(s, ids)) << s;
  }
}

TEST(XadesSignerTest, LeadingBlanksAndDeclarationChangeNothing) {
  const std::string p12 = TestCertificates::Get().Bytes("modern.p12");
  // The text after the declaration; the 2 steps over its closing mark. XML allows nothing in front
  // of a declaration, so the signer has to drop the blanks that `padded` puts there before it can
  // parse.
  const std::string body = std::string(kInvoice).substr(std::string(kInvoice).find("?>") + 2);
  auto plain = Sign(body, p12, HashAlgorithm::kSha1);
  auto padded = Sign("\n\n  \t" + std::string(kInvoice) + "\n\n", p12, HashAlgorithm::kSha1);
  ASSERT_TRUE(plain);
  ASSERT_TRUE(padded);
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  // Both inputs end in the same bytes: one gains a declaration, the other loses its blanks at both
  // ends, and the body stays as it was written.
  EXPECT_EQ(WithoutSignature(*plain), declaration + body);
  EXPECT_EQ(WithoutSignature(*padded), declaration + body);
  // Narrows the text to the reference of the document first, since the other references and the
  // certificate have digest values of their own.
  const auto document_digest = [](const std::string& text) {
    return Between(Between(text, "URI=\"#comprobante\">", "</ds:Reference>"), "<ds:DigestValue>", "<");
  };
  EXPECT_EQ(document_digest(*plain), document_digest(*padded));
  // Between gives an empty string for a text it cannot find, and two of those would pass the
  // comparison above.
  EXPECT_FALSE(document_digest(*plain).empty());
}

TEST(XadesSignerTest, SignatureGoesBeforeTheLastClosingRootTag) {
  const auto& certs = TestCertificates::Get();
  const std::string document =
      "<factura id=\"comprobante\" version=\"1.1.0\"><nota><factura>interna</factura></nota></factura>";
  auto out = Sign(document, certs.Bytes("modern.p12"), HashAlgorithm::kSha1);
  ASSERT_TRUE(out);
  // The inner element closes first, so a search from the front would put the signature inside
  // `nota`. It has to stand right after `nota`, before the tag that closes the document.
  EXPECT_NE(out->find("<factura>interna</factura></nota><ds:Signature "), std::string::npos);
  EXPECT_TRUE(out->ends_with("</ds:Signature></factura>"));
  EXPECT_TRUE(XmlsecVerifies(Save("signed-inner-root.xml", *out), "factura", certs.File("signer.pem")));
}

TEST(XadesSignerTest, TwoSignaturesOfOneDocumentDiffer) {
  const std::string p12 = TestCertificates::Get().Bytes("modern.p12");
  auto first = Sign(kInvoice, p12, HashAlgorithm::kSha1);
  auto second = Sign(kInvoice, p12, HashAlgorithm::kSha1);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // The signing time has whole seconds and may be the same for both, so the fresh identifiers have
  // to make the difference.
  EXPECT_NE(*first, *second);
  // The opening texts lead to the seven identifiers. One that is missing from both signatures
  // fails too, because Between then gives two equal empty strings. Of the references, the
  // document's is the one that starts with an `Id`.
  for (const char* attribute : {"<ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"",
                                "<ds:SignedInfo Id=\"", "<ds:SignatureValue Id=\"", "<ds:KeyInfo Id=\"",
                                "<ds:Object Id=\"", "<etsi:SignedProperties Id=\"", "<ds:Reference Id=\""}) {
    EXPECT_NE(Between(*first, attribute, "\""), Between(*second, attribute, "\"")) << attribute;
  }
}

TEST(XadesSignerTest, SignsOnSeveralThreadsAtOnce) {
  const std::string p12 = TestCertificates::Get().Bytes("legacy.p12");
  constexpr int kThreads = 4;
  constexpr int kEach = 3;
  // Sized before the threads start and not resized later: each thread writes to slots of its own,
  // t * 3 + i, such as 7 for t = 2 and i = 1, so no lock is needed.
  std::vector<std::string> results(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it while the threads run;
    // `results` and `p12` outlive the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        auto out = Sign(kInvoice, p12, t % 2 == 0 ? HashAlgorithm::kSha1 : HashAlgorithm::kSha256);
        // A failure is kept as text and reported after the join, in the test's own thread.
        results[static_cast<std::size_t>(t * kEach + i)] = out ? *out : "error: " + out.error().Message();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // All 12 texts have to differ; threads that shared the state behind the identifiers badly could
  // produce the same signature twice.
  const std::set<std::string> distinct(results.begin(), results.end());
  EXPECT_EQ(distinct.size(), results.size());
  const auto& certs = TestCertificates::Get();
  for (std::size_t i = 0; i < results.size(); ++i) {
    ASSERT_TRUE(results[i].starts_with("<?xml")) << results[i];
    EXPECT_TRUE(XmlsecVerifies(Save("signed-thread-" + std::to_string(i) + ".xml", results[i]), "factura",
                               certs.File("signer.pem")))
        << i;
  }
}

// The entry points that take the file's bytes sign exactly as the key-store one does: the same
// document around a signature that the outside check accepts, with the root each one names.
TEST(XadesSignerTest, TheEntryPointsForTheFileSignAsTheKeyStoreOneDoes) {
  // Hides the outer Case within this test. `sign` already holds its document, so `document` has to
  // name the same one: it is what the key-store call signs for the comparison.
  struct Case {
    const char* name;
    const char* root;
    const char* document;
    std::function<base::Result<std::string>(const std::string& p12, const SignOptions&)> sign;
  };
  const Case kCases[] = {
      {"SignInvoice", "factura", kInvoice,
       [](const std::string& p12, const SignOptions& options) { return SignInvoice(kInvoice, p12, options); }},
      {"SignCreditNote", "notaCredito", kCreditNote,
       [](const std::string& p12, const SignOptions& options) { return SignCreditNote(kCreditNote, p12, options); }},
      {"signDocument", "notaCredito", kCreditNote,
       [](const std::string& p12, const SignOptions& options) {
         return signDocument(kCreditNote, p12, "notaCredito", options);
       }},
  };
  const auto& certs = TestCertificates::Get();
  const std::string p12 = certs.Bytes("chain.p12");
  for (const Case& c : kCases) {
    for (const HashAlgorithm algorithm : {HashAlgorithm::kSha1, HashAlgorithm::kSha256}) {
      const std::string name = std::string(c.name) + (algorithm == HashAlgorithm::kSha1 ? "-sha1" : "-sha256");
      auto from_file = c.sign(p12, {kPassword, algorithm});
      auto from_store = Sign(c.document, p12, algorithm, c.root);
      ASSERT_TRUE(from_file) << name << ": " << from_file.error().Message();
      ASSERT_TRUE(from_store) << name;
      // Identifiers and time differ between the two calls, so the text around the signature is
      // compared exactly and, inside it, just the number of digests.
      EXPECT_EQ(WithoutSignature(*from_file), WithoutSignature(*from_store)) << name;
      EXPECT_EQ(Count(*from_file, "<ds:DigestValue>"), Count(*from_store, "<ds:DigestValue>")) << name;
      const fs::path file = Save("signed-entry-" + name + ".xml", *from_file);
      EXPECT_TRUE(XmlsecVerifies(file, c.root, certs.File("ca.pem"))) << name << ", see " << file;
    }
  }
  // No options: an empty password, which this file does not open with.
  EXPECT_FALSE(SignInvoice(kInvoice, p12));
}

// Every failure, from the file's bytes to the closing tag, as a chain of causes; the password
// appears in none of them.
TEST(XadesSignerTest, ErrorChains) {
  using Signer = std::function<base::Result<std::string>(std::string_view document, const std::string& p12,
                                                         const std::string& password)>;
  const Signer by_key_store = [](std::string_view document, const std::string& p12, const std::string& password) {
    auto key_store = crypto::ParsePKCS12(p12, password);
    // The lambda's return type is deduced, so the failure is wrapped in the same Result type that
    // SignWithKeyStore returns.
    if (!key_store) return base::Result<std::string>(base::Fail(std::move(key_store.error())));
    return SignWithKeyStore(document, *key_store, "factura", HashAlgorithm::kSha1);
  };
  const Signer invoice = [](std::string_view document, const std::string& p12, const std::string& password) {
    return SignInvoice(document, p12, {password, HashAlgorithm::kSha1});
  };
  const Signer credit_note = [](std::string_view document, const std::string& p12, const std::string& password) {
    return SignCreditNote(document, p12, {password, HashAlgorithm::kSha256});
  };
  const Signer any_root = [](std::string_view document, const std::string& p12, const std::string& password) {
    return signDocument(document, p12, "guiaRemision", {password, HashAlgorithm::kSha1});
  };
  const auto& certs = TestCertificates::Get();
  const std::string modern = certs.Bytes("modern.p12");
  // Hides the outer Case as well. The document, file and password are strings of their own, so a
  // case can pair any of them with any signer.
  struct Case {
    const char* name;
    Signer sign;
    std::string document;
    std::string p12;
    std::string password;
    std::vector<std::string> chain;  // outermost first; a trailing "*" matches any rest
  };
  // In the wrong-password case each message repeats the text of its causes, so the chain reads
  // like "a: b: c", "b: c", "c". The credit note that is no XML lacks the closing tag too, yet
  // reports the parser's error: parsing comes before the search for the tag.
  const Case kCases[] = {
      {"malformed document", by_key_store, "<factura id=\"comprobante\"><a></factura>", modern, kPassword,
       {"failed to parse XML document: *"}},
      {"no closing tag", by_key_store, kCreditNote, modern, kPassword, {"closing tag </factura> not found"}},
      {"invoice: wrong password", invoice, kInvoice, modern, "Otra.Clave",
       {"failed to parse PKCS#12 file: failed to decode pkcs12: mac verify failure",
        "failed to decode pkcs12: mac verify failure", "mac verify failure"}},
      {"invoice: no PKCS#12 file", invoice, kInvoice, "no soy un certificado", kPassword,
       {"failed to parse PKCS#12 file: failed to decode pkcs12: no es un archivo PKCS#12 válido",
        "failed to decode pkcs12: no es un archivo PKCS#12 válido", "no es un archivo PKCS#12 válido", "*"}},
      {"invoice: empty file", invoice, kInvoice, "", kPassword,
       {"failed to parse PKCS#12 file: failed to decode pkcs12: no es un archivo PKCS#12 válido", "*"}},
      {"invoice: elliptic-curve key", invoice, kInvoice, certs.Bytes("ec.p12"), kPassword,
       {"failed to parse PKCS#12 file: private key is not an RSA key", "private key is not an RSA key"}},
      {"invoice: certificate without key", invoice, kInvoice, certs.Bytes("nokey.p12"), kPassword,
       {"failed to parse PKCS#12 file: failed to decode pkcs12: *"}},
      {"invoice: malformed document", invoice, "<factura id=\"comprobante\"><a></factura>", modern, kPassword,
       {"failed to parse XML document: *"}},
      {"invoice: a credit note", invoice, kCreditNote, modern, kPassword, {"closing tag </factura> not found"}},
      {"credit note: wrong password", credit_note, kCreditNote, certs.Bytes("legacy.p12"), "",
       {"failed to parse PKCS#12 file: failed to decode pkcs12: mac verify failure", "*"}},
      {"credit note: an invoice", credit_note, kInvoice, modern, kPassword,
       {"closing tag </notaCredito> not found"}},
      {"credit note: no XML", credit_note, "nota de crédito", modern, kPassword, {"failed to parse XML document: *"}},
      {"any root: not the document's", any_root, kInvoice, modern, kPassword,
       {"closing tag </guiaRemision> not found"}},
  };
  for (const auto& c : kCases) {
    auto out = c.sign(c.document, c.p12, c.password);
    ASSERT_FALSE(out) << c.name;
    // Points into `out` and moves one cause down per expected message. Causes below the last one
    // listed are not looked at.
    const base::Error* link = &out.error();
    for (const std::string& want : c.chain) {
      if (want == "*") break;
      ASSERT_NE(link, nullptr) << c.name << ": chain too short";
      if (want.ends_with('*')) {
        EXPECT_TRUE(link->Message().starts_with(want.substr(0, want.size() - 1))) << c.name << ": " << link->Message();
        // `want` still counts its star, so at least two characters have to follow the prefix:
        // "failed to parse XML document: " has 30, the pattern 31, and the message needs 32 or
        // more.
        EXPECT_GT(link->Message().size(), want.size()) << c.name;
      } else {
        EXPECT_EQ(link->Message(), want) << c.name;
      }
      link = link->Cause();
    }
    // An empty password is left out, since find reports an empty string at position 0 of any
    // message. For the others the walk covers the whole chain, past the causes listed in the case.
    if (!c.password.empty()) {
      for (const base::Error* each = &out.error(); each != nullptr; each = each->Cause()) {
        EXPECT_EQ(each->Message().find(c.password), std::string::npos) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace sorlen::brastell::signer
