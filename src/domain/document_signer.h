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

  // Opens the certificate as signing does and checks its password, its validity today and its
  // key, signing nothing: an emission checks it before it draws a number.
  virtual base::Status CheckCertificate() = 0;
  // An invoice (`factura`); returns the signed document text.
  virtual base::Result<std::string> Sign(const std::string& document, HashAlgorithm algorithm) = 0;
  // A credit note (`notaCredito`).
  virtual base::Result<std::string> SignCreditNote(const std::string& document, HashAlgorithm algorithm) = 0;
};

}  // namespace sorlen::domain
