#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <libxml/tree.h>

#include "base/error.h"

namespace sorlen::brastell::signer {

// A parsed XML text. Parsing never touches the network, expands no entities and loads
// no DTD.
class XmlDocument {
 public:
  // The cause is libxml2's message for the first fault.
  static base::Result<XmlDocument> Parse(std::string_view text);

  // Canonical XML 1.0 (inclusive, without comments) of the document element alone.
  base::Result<std::string> CanonicalRoot() const;

 private:
  explicit XmlDocument(xmlDoc* doc) : doc_(doc, xmlFreeDoc) {}
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Parses a fragment written by this module and returns its canonical form.
base::Result<std::string> Canonicalize(std::string_view text);

}  // namespace sorlen::brastell::signer
