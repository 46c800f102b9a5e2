#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "brastell/crypto/digest.h"
#include "brastell/crypto/key_store.h"

namespace sorlen::brastell::signer {

using crypto::HashAlgorithm;

// An enveloped XAdES-BES signature of a marshalled receipt whose root element `root_name`
// carries id="comprobante", with the key the caller decoded (crypto::ParsePKCS12). The result
// starts with an XML declaration (standalone="no") and a line feed, and holds the signature just
// before the last closing root tag. Errors: "failed to parse XML document: ..."; "crypto signing
// failed: ..."; "closing tag </root> not found".
base::Result<std::string> SignWithKeyStore(std::string_view document, const crypto::SRIKeyStore& key_store,
                                           std::string_view root_name, HashAlgorithm algorithm);

}  // namespace sorlen::brastell::signer
