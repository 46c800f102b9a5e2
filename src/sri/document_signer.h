#pragma once

#include <memory>
#include <string>

#include "domain/document_signer.h"

namespace sorlen::sri {

// Signs receipts with the issuer's PKCS#12 file. The file is read and decoded anew at every
// call, so a replaced certificate takes effect at once; an expired one does not sign. The password is kept only here and
// never appears in an error text.
class DocumentSigner final : public domain::DocumentSigner {
 public:
  DocumentSigner(std::string p12_path, std::string password);
  ~DocumentSigner() override;
  DocumentSigner(const DocumentSigner&) = delete;
  DocumentSigner& operator=(const DocumentSigner&) = delete;

  // The certificate's problems as OpenSigningCertificate words them.
  base::Status CheckCertificate() override;
  // The certificate's problems as OpenSigningCertificate words them, or "error al firmar el
  // XML: ...".
  base::Result<std::string> Sign(const std::string& document, domain::HashAlgorithm algorithm) override;
  // The certificate's problems, or "error al firmar la Nota de Crédito: ...".
  base::Result<std::string> SignCreditNote(const std::string& document, domain::HashAlgorithm algorithm) override;

 private:
  std::string p12Path_;
  std::string password_;
};

std::unique_ptr<domain::DocumentSigner> NewDocumentSigner(std::string p12_path, std::string password);

}  // namespace sorlen::sri
