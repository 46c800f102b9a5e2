/*
 * Draws the identifiers that name the parts of one signature. DrawSignatureIds walks a table of
 * fields and prefixes, and DrawId appends fresh random digits to each prefix. The first failed
 * draw ends the run with an error, so a partly filled set is not returned.
 */
#include "brastell/signer/signature_ids.h"

#include "brastell/crypto/random.h"

namespace sorlen::brastell::signer {

namespace {

base::Result<std::string> DrawId(const char* prefix) {
  auto bytes = crypto::RandomBytes(4);
  if (!bytes) return base::Fail(bytes.error());
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string id = prefix;
  // Read as unsigned char, since a negative value would index outside kDigits. Byte 0x3a adds
  // "3a".
  for (const unsigned char byte : *bytes) {
    id += kDigits[byte >> 4];
    id += kDigits[byte & 0x0f];
  }
  return id;
}

}  // namespace

base::Result<SignatureIds> DrawSignatureIds() {
  SignatureIds ids;
  // The table points into the local `ids`, which therefore has to stay in place until the loop is
  // done.
  const std::pair<std::string*, const char*> kDraws[] = {
      {&ids.Signature, "Signature"},
      {&ids.SignedInfo, "Signature-SignedInfo"},
      {&ids.SignatureValue, "SignatureValue"},
      {&ids.KeyInfo, "Certificate"},
      {&ids.Object, "Signature-Object"},
      {&ids.SignedProperties, "Signature-SignedProperties"},
      {&ids.DocumentReference, "Reference-ID-"},
  };
  for (const auto& [field, prefix] : kDraws) {
    auto id = DrawId(prefix);
    if (!id) return base::Fail(base::Error::Wrap(id.error(), "failed to draw signature identifiers"));
    *field = std::move(*id);
  }
  return ids;
}

}  // namespace sorlen::brastell::signer
