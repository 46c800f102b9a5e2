#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "brastell/crypto/digest.h"
#include "brastell/crypto/key_store.h"

namespace sorlen::brastell::signer {

using crypto::HashAlgorithm;

// Absent options: an empty password and SHA-1.
struct SignOptions {
  std::string Password;
  HashAlgorithm Algorithm = HashAlgorithm::kSha1;
};

// The module's entry points for callers that hold the PKCS#12 file's bytes: decoded with the
// options' password (crypto::ParsePKCS12), then signed as SignWithKeyStore signs. Errors, from
// the innermost: "failed to decode pkcs12: ..." (a wrong password among them) or "private key
// is not an RSA key", both behind "failed to parse PKCS#12 file: ..."; then SignWithKeyStore's.
// SignInvoice signs a "factura", SignCreditNote a "notaCredito".
base::Result<std::string> SignInvoice(std::string_view document, std::string_view p12,
                                      const SignOptions& options = {});
base::Result<std::string> SignCreditNote(std::string_view document, std::string_view p12,
                                         const SignOptions& options = {});
base::Result<std::string> signDocument(std::string_view document, std::string_view p12, std::string_view root_name,
                                       const SignOptions& options);

// An enveloped XAdES-BES signature of a marshalled receipt whose root element `root_name`
// carries id="comprobante", with the key the caller decoded (crypto::ParsePKCS12). The result
// starts with an XML declaration (standalone="no") and a line feed, and holds the signature just
// before the last closing root tag. Errors: "failed to parse XML document: ..."; "crypto signing
// failed: ..."; "closing tag </root> not found".
base::Result<std::string> SignWithKeyStore(std::string_view document, const crypto::SRIKeyStore& key_store,
                                           std::string_view root_name, HashAlgorithm algorithm);

}  // namespace sorlen::brastell::signer
