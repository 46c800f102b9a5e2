#pragma once

#include <string>

#include "base/error.h"

namespace sorlen::brastell::signer {

// The seven identifiers of one signature: each a fixed prefix and eight lower-case
// hexadecimal characters from four fresh secure random bytes.
struct SignatureIds {
  std::string Signature;          // "Signature..."
  std::string SignedInfo;         // "Signature-SignedInfo..."
  std::string SignatureValue;     // "SignatureValue..."
  std::string KeyInfo;            // "Certificate..."
  std::string Object;             // "Signature-Object..."
  std::string SignedProperties;   // "Signature-SignedProperties..."
  std::string DocumentReference;  // "Reference-ID-..."
};

base::Result<SignatureIds> DrawSignatureIds();

}  // namespace sorlen::brastell::signer
