/*
 * Signs invoice and credit-note XML with a key store that is opened from the file for one call and
 * dropped when that call ends. Both signing methods go through one helper and differ only in the
 * root element name and the failure text. The certificate check runs the same opening step without
 * signing anything.
 */
#include "sri/document_signer.h"

#include <openssl/crypto.h>

#include "base/clock.h"
#include "brastell/signer/xades_signer.h"
#include "sri/signing_certificate.h"

namespace sorlen::sri {

namespace {

// Opens the file anew and signs.
base::Result<std::string> SignFile(std::string_view root_name, const char* failure, const std::string& path,
                                   const std::string& password, const std::string& document,
                                   domain::HashAlgorithm algorithm) {
  // The current time goes in so that validity is judged at the moment of signing. An opening error
  // is passed on as it is, without the failure text.
  auto key_store = OpenSigningCertificate(path, password, base::Now());
  if (!key_store) return base::Fail(std::move(key_store.error()));
  auto signed_text = brastell::signer::SignWithKeyStore(
      document, *key_store, root_name, brastell::crypto::HashAlgorithmFromNumber(static_cast<int>(algorithm)));
  if (!signed_text) return base::Wrap(signed_text.error(), failure);
  return signed_text;
}

}  // namespace

DocumentSigner::DocumentSigner(std::string p12_path, std::string password)
    : p12Path_(std::move(p12_path)), password_(std::move(password)) {}

// Wipes the password's bytes before the string releases them. OPENSSL_cleanse is used because a
// compiler may drop a plain memset on memory that is about to be freed.
DocumentSigner::~DocumentSigner() { OPENSSL_cleanse(password_.data(), password_.size()); }

// Success holds for this moment only, as each signing opens the file again.
base::Status DocumentSigner::CheckCertificate() {
  auto key_store = OpenSigningCertificate(p12Path_, password_, base::Now());
  if (!key_store) return base::Fail(std::move(key_store.error()));
  return {};
}

base::Result<std::string> DocumentSigner::Sign(const std::string& document, domain::HashAlgorithm algorithm) {
  return SignFile("factura", "error al firmar el XML", p12Path_, password_, document, algorithm);
}

base::Result<std::string> DocumentSigner::SignCreditNote(const std::string& document,
                                                         domain::HashAlgorithm algorithm) {
  return SignFile("notaCredito", "error al firmar la Nota de Crédito", p12Path_, password_,
                  document, algorithm);
}

std::unique_ptr<domain::DocumentSigner> NewDocumentSigner(std::string p12_path, std::string password) {
  return std::make_unique<DocumentSigner>(std::move(p12_path), std::move(password));
}

}  // namespace sorlen::sri
