/*
 * Signs an XML receipt and inserts the signature as text before the last closing root tag.
 * SignInvoice and SignCreditNote only choose the root name, signDocument decodes the key file, and
 * SignWithKeyStore does the signing. There the digests of the document, the signed properties and
 * the key info come first, because SignedInfo lists them and the RSA key signs the canonical
 * SignedInfo. The order of these steps is therefore fixed, and one set of identifiers and one hash
 * algorithm serve them all.
 */
#include "brastell/signer/xades_signer.h"

#include "base/clock.h"
#include "brastell/crypto/pkcs12.h"
#include "brastell/signer/signature_ids.h"
#include "brastell/signer/xades_templates.h"
#include "brastell/signer/xml_document.h"

namespace sorlen::brastell::signer {

namespace {

constexpr std::string_view kSpaces = " \t\n\r\v\f";
constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kSpaces);
  // Text of nothing but blanks has no first character to start from and becomes empty.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpaces) - first + 1);
}

// Only a leading declaration is dropped: a "?>" further in (a processing instruction)
// must not cut the document.
std::string_view CleanDocument(std::string_view text) {
  text = Trim(text);
  if (text.starts_with("<?xml")) {
    const std::size_t end = text.find("?>");
    // The second trim removes the line break that usually follows the declaration. A declaration
    // that is never closed stays in the text for the parser to judge.
    if (end != std::string_view::npos) text = Trim(text.substr(end + 2));
  }
  return text;
}

// The "-05:00" is a literal, so it has to agree with kEcuadorOffset, which shifts the clock;
// changing one alone would state a wrong moment.
std::string SigningTimeNow() {
  return base::FormatAtOffset(base::Now(), base::kEcuadorOffset, "%Y-%m-%dT%H:%M:%S") + "-05:00";
}

// A signature part in canonical form and the digest of exactly that text, kept together so that
// what is embedded is what was digested.
struct CanonicalPart {
  std::string Text;
  std::string Digest;
};

base::Result<CanonicalPart> Canonical(const std::string& part, HashAlgorithm algorithm) {
  auto text = Canonicalize(part);
  if (!text) return base::Wrap(text.error(), "failed to canonicalize the signature");
  std::string digest = crypto::Digest(*text, algorithm);
  return CanonicalPart{std::move(*text), std::move(digest)};
}

}  // namespace

base::Result<std::string> SignInvoice(std::string_view document, std::string_view p12, const SignOptions& options) {
  return signDocument(document, p12, "factura", options);
}

base::Result<std::string> SignCreditNote(std::string_view document, std::string_view p12, const SignOptions& options) {
  return signDocument(document, p12, "notaCredito", options);
}

base::Result<std::string> signDocument(std::string_view document, std::string_view p12, std::string_view root_name,
                                       const SignOptions& options) {
  auto key_store = crypto::ParsePKCS12(p12, options.Password);
  if (!key_store) return base::Wrap(key_store.error(), "failed to parse PKCS#12 file");
  return SignWithKeyStore(document, *key_store, root_name, options.Algorithm);
}

base::Result<std::string> SignWithKeyStore(std::string_view document, const crypto::SRIKeyStore& key_store,
                                           std::string_view root_name, HashAlgorithm algorithm) {
  const std::string_view cleaned = CleanDocument(document);
  // The parsed tree serves only for the digest; the output is cut from `cleaned`, which is a view
  // into the caller's `document`.
  auto parsed = XmlDocument::Parse(cleaned);
  if (!parsed) return base::Wrap(parsed.error(), "failed to parse XML document");

  // Drawn once for the whole signature: the references built below find their targets only if all
  // the fragments share these identifiers.
  auto ids = DrawSignatureIds();
  if (!ids) return base::Fail(ids.error());

  // The digest covers the document without a signature. A verifier reaches the same bytes by
  // applying the enveloped-signature transform, which removes the signature again.
  auto canonical_document = parsed->CanonicalRoot();
  if (!canonical_document) return base::Wrap(canonical_document.error(), "failed to canonicalize the document");
  ReferenceDigests digests;
  digests.Document = crypto::Digest(*canonical_document, algorithm);

  // Both names refer to objects inside `key_store`; nothing is copied.
  const auto [key, certificate] = key_store.GetKeyPair();
  const SigningCertificate signing{SigningTimeNow(), crypto::GetCertHash(certificate, algorithm),
                                   crypto::GetIssuerName(certificate), crypto::GetSerialNumber(certificate)};
  auto signed_properties = Canonical(SignedPropertiesXml(*ids, algorithm, signing), algorithm);
  if (!signed_properties) return base::Fail(signed_properties.error());
  digests.SignedProperties = signed_properties->Digest;

  auto key_info = Canonical(KeyInfoXml(*ids, certificate.Der(), crypto::GetPrivateKeyData(key)), algorithm);
  if (!key_info) return base::Fail(key_info.error());
  digests.KeyInfo = key_info->Digest;

  // SignedInfo needs no digest of its own, since SignPkcs1v15 hashes this text as part of signing.
  // It has to wait until all three reference digests are filled in.
  auto signed_info = Canonicalize(SignedInfoXml(*ids, algorithm, digests));
  if (!signed_info) return base::Wrap(signed_info.error(), "failed to canonicalize the signature");

  auto signature_value = crypto::SignPkcs1v15(key, *signed_info, algorithm);
  if (!signature_value) return base::Wrap(signature_value.error(), "crypto signing failed");

  auto signature = Canonicalize(SignatureXml(*ids, *signed_info, crypto::Base64Encode(*signature_value),
                                              key_info->Text, signed_properties->Text));
  if (!signature) return base::Wrap(signature.error(), "failed to canonicalize the signature");

  const std::string closing_tag = "</" + std::string(root_name) + ">";
  // The search runs from the end because an inner element could bear the same name. The tag must
  // match to the letter: "</factura >" is not found.
  const std::size_t at = cleaned.rfind(closing_tag);
  if (at == std::string_view::npos) return base::Fail("closing tag " + closing_tag + " not found");

  std::string out;
  out.reserve(kDeclaration.size() + cleaned.size() + signature->size());
  out += kDeclaration;
  // The receipt's own text is copied unchanged on both sides of the signature, so the signed
  // content stays as it was digested.
  out += cleaned.substr(0, at);
  out += *signature;
  out += cleaned.substr(at);
  return out;
}

}  // namespace sorlen::brastell::signer
