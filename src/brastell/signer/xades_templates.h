#pragma once

#include <string>

#include "brastell/crypto/digest.h"
#include "brastell/crypto/private_key.h"
#include "brastell/signer/signature_ids.h"

namespace sorlen::brastell::signer {

// The stand-alone parts of an enveloped XAdES-BES signature, as text to be canonicalized.
// Each part declares the namespace prefixes it uses itself, exactly those that its
// ancestors declare in the finished signature, so its canonical form is the same
// stand-alone and in place.

struct SigningCertificate {
  std::string SigningTime;  // 2025-06-12T10:15:30-05:00
  std::string CertDigest;   // Base64
  std::string IssuerName;
  std::string SerialNumber;  // decimal
};

struct ReferenceDigests {
  std::string SignedProperties;
  std::string KeyInfo;
  std::string Document;
};

std::string SignedPropertiesXml(const SignatureIds& ids, crypto::HashAlgorithm algorithm,
                                const SigningCertificate& certificate);
std::string KeyInfoXml(const SignatureIds& ids, const std::string& certificate_der,
                       const crypto::PrivateKeyData& key);
std::string SignedInfoXml(const SignatureIds& ids, crypto::HashAlgorithm algorithm, const ReferenceDigests& digests);
// ds:Signature around the canonical parts; its own canonical form drops the now
// redundant namespace declarations of the parts.
std::string SignatureXml(const SignatureIds& ids, const std::string& canonical_signed_info,
                         const std::string& signature_value, const std::string& canonical_key_info,
                         const std::string& canonical_signed_properties);

}  // namespace sorlen::brastell::signer
