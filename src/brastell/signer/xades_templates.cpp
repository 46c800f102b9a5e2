/*
 * Builds the XML fragments of a XAdES signature by joining strings. The signed properties, key
 * info and SignedInfo are each written as an element that can be parsed and canonicalized alone,
 * and SignatureXml nests their canonical forms around the signature value. Identifiers hold the
 * pieces together: an Id written in one fragment is the target of a "#" reference in another, so
 * all calls for one signature need the same SignatureIds. The caller computes the digests and the
 * signature between the calls.
 */
#include "brastell/signer/xades_templates.h"

namespace sorlen::brastell::signer {

namespace {

constexpr const char* kDsNamespace = "http://www.w3.org/2000/09/xmldsig#";
constexpr const char* kEtsiNamespace = "http://uri.etsi.org/01903/v1.3.2#";
constexpr const char* kC14n = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
constexpr const char* kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";
// Unlike kEtsiNamespace this has no version in its path; the two are separate identifiers and not
// interchangeable.
constexpr const char* kSignedPropertiesType = "http://uri.etsi.org/01903#SignedProperties";

// The identifier has to name the hash that produced the digest beside it, since a verifier chooses
// its algorithm from this text.
const char* DigestMethod(crypto::HashAlgorithm algorithm) {
  return algorithm == crypto::HashAlgorithm::kSha256 ? "http://www.w3.org/2001/04/xmlenc#sha256"
                                                     : "http://www.w3.org/2000/09/xmldsig#sha1";
}

// Names the padding and the hash together, so it must stay in step with SignPkcs1v15, which signs
// with PKCS#1 v1.5 padding and the same choice of hash.
const char* SignatureMethod(crypto::HashAlgorithm algorithm) {
  return algorithm == crypto::HashAlgorithm::kSha256 ? "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256"
                                                     : "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
}

// Element text; the values written here never stand in attributes.
std::string EscapeText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // An XML parser turns a bare carriage return into a line feed; the character reference keeps
      // it, and with it the digest, unchanged.
      case '\r': out += "&#xD;"; break;
      default: out += c;
    }
  }
  return out;
}

// Used for the three references and for the certificate digest. `digest` is Base64 text, whose
// alphabet holds no markup characters, so it goes in unescaped.
std::string DigestBlock(crypto::HashAlgorithm algorithm, const std::string& digest) {
  return std::string("<ds:DigestMethod Algorithm=\"") + DigestMethod(algorithm) + "\"/><ds:DigestValue>" + digest +
         "</ds:DigestValue>";
}

}  // namespace

std::string SignedPropertiesXml(const SignatureIds& ids, crypto::HashAlgorithm algorithm,
                                const SigningCertificate& certificate) {
  // Both namespaces are declared here because the fragment is digested alone. Inclusive Canonical
  // XML writes out the namespaces in scope, and at its final place inside ds:Signature and
  // etsi:QualifyingProperties both ds and etsi are in scope. Leaving one out would give a digest
  // that a verifier cannot reproduce. The ObjectReference further down points to the Id of the
  // document's reference in SignedInfo.
  return std::string("<etsi:SignedProperties xmlns:etsi=\"") + kEtsiNamespace + "\" xmlns:ds=\"" + kDsNamespace +
         "\" Id=\"" + ids.SignedProperties + "\">" +
         "<etsi:SignedSignatureProperties>"
         "<etsi:SigningTime>" + certificate.SigningTime + "</etsi:SigningTime>"
         "<etsi:SigningCertificate><etsi:Cert><etsi:CertDigest>" +
         DigestBlock(algorithm, certificate.CertDigest) +
         "</etsi:CertDigest><etsi:IssuerSerial>"
         "<ds:X509IssuerName>" + EscapeText(certificate.IssuerName) + "</ds:X509IssuerName>"
         "<ds:X509SerialNumber>" + certificate.SerialNumber + "</ds:X509SerialNumber>"
         "</etsi:IssuerSerial></etsi:Cert></etsi:SigningCertificate>"
         "</etsi:SignedSignatureProperties>"
         "<etsi:SignedDataObjectProperties>"
         "<etsi:DataObjectFormat ObjectReference=\"#" + ids.DocumentReference + "\">"
         "<etsi:Description>contenido comprobante</etsi:Description>"
         "<etsi:MimeType>text/xml</etsi:MimeType>"
         "</etsi:DataObjectFormat></etsi:SignedDataObjectProperties>"
         "</etsi:SignedProperties>";
}

std::string KeyInfoXml(const SignatureIds& ids, const std::string& certificate_der, const crypto::PrivateKeyData& key) {
  // Only ds is declared, since etsi first appears inside ds:Object and is not in scope at this
  // place. The certificate arrives as raw DER and is encoded here, while the modulus and exponent
  // are Base64 already.
  return std::string("<ds:KeyInfo xmlns:ds=\"") + kDsNamespace + "\" Id=\"" + ids.KeyInfo + "\">" +
         "<ds:X509Data><ds:X509Certificate>" + crypto::Base64Encode(certificate_der) +
         "</ds:X509Certificate></ds:X509Data>"
         "<ds:KeyValue><ds:RSAKeyValue><ds:Modulus>" + key.Modulus + "</ds:Modulus><ds:Exponent>" + key.Exponent +
         "</ds:Exponent></ds:RSAKeyValue></ds:KeyValue>"
         "</ds:KeyInfo>";
}

std::string SignedInfoXml(const SignatureIds& ids, crypto::HashAlgorithm algorithm, const ReferenceDigests& digests) {
  // The document's reference alone carries a transform, because the signature ends up inside that
  // element and has to be taken out before digesting. The other two name no transform, so XML
  // Signature's default applies, the same inclusive Canonical XML as in kC14n. The digest slots
  // must match their URIs: a swapped pair would still be well-formed but would fail verification.
  return std::string("<ds:SignedInfo xmlns:ds=\"") + kDsNamespace + "\" Id=\"" + ids.SignedInfo + "\">" +
         "<ds:CanonicalizationMethod Algorithm=\"" + kC14n + "\"/>" +
         "<ds:SignatureMethod Algorithm=\"" + SignatureMethod(algorithm) + "\"/>" +
         "<ds:Reference Type=\"" + kSignedPropertiesType + "\" URI=\"#" + ids.SignedProperties + "\">" +
         DigestBlock(algorithm, digests.SignedProperties) + "</ds:Reference>" +
         "<ds:Reference URI=\"#" + ids.KeyInfo + "\">" + DigestBlock(algorithm, digests.KeyInfo) +
         "</ds:Reference>" +
         "<ds:Reference Id=\"" + ids.DocumentReference + "\" URI=\"#comprobante\">" +
         "<ds:Transforms><ds:Transform Algorithm=\"" + kEnveloped + "\"/></ds:Transforms>" +
         DigestBlock(algorithm, digests.Document) + "</ds:Reference>" +
         "</ds:SignedInfo>";
}

// Expects the canonical texts that were digested or signed, not fresh output of the builders
// above. `signature_value` is the Base64 of the raw signature.
std::string SignatureXml(const SignatureIds& ids, const std::string& canonical_signed_info,
                         const std::string& signature_value, const std::string& canonical_key_info,
                         const std::string& canonical_signed_properties) {
  // The Target attribute repeats this element's own Id, which binds the qualifying properties to
  // this signature.
  return std::string("<ds:Signature xmlns:ds=\"") + kDsNamespace + "\" Id=\"" + ids.Signature + "\">" +
         canonical_signed_info +
         "<ds:SignatureValue Id=\"" + ids.SignatureValue + "\">" + signature_value + "</ds:SignatureValue>" +
         canonical_key_info +
         "<ds:Object Id=\"" + ids.Object + "\">" +
         "<etsi:QualifyingProperties xmlns:etsi=\"" + kEtsiNamespace + "\" Target=\"#" + ids.Signature + "\">" +
         canonical_signed_properties + "</etsi:QualifyingProperties></ds:Object></ds:Signature>";
}

}  // namespace sorlen::brastell::signer
