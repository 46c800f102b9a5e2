#pragma once

#include <string>

#include "base/error.h"

namespace sorlen::domain {

// Digest and signature algorithm of a receipt signature; any value other than
// Sha256 is treated as Sha1.
enum class HashAlgorithm : int { Sha1 = 0, Sha256 = 1 };

// Signs receipt XML (enveloped XAdES-BES) with the issuer's certificate.
class DocumentSigner {
 public:
  virtual ~DocumentSigner() = default;

  // An invoice (`factura`); returns the signed document text.
  virtual base::Result<std::string> Sign(const std::string& document, HashAlgorithm algorithm) = 0;
  // A credit note (`notaCredito`).
  virtual base::Result<std::string> SignCreditNote(const std::string& document, HashAlgorithm algorithm) = 0;
};

}  // namespace sorlen::domain
