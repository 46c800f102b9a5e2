#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace sorlen::sri {

// An element of a parsed document, owned and free of the parser library.
struct XmlElement {
  std::string NamespaceUri;
  std::string Name;  // local name, without prefix
  std::string Text;  // the element's own character data, CDATA sections included
  std::vector<std::pair<std::string, std::string>> Attributes;  // local name, value
  std::vector<XmlElement> Children;

  // The first child of that local name, whatever its prefix; nullptr when none.
  const XmlElement* FirstChild(std::string_view name) const;
  // Empty when there is no such attribute.
  std::string AttributeValue(std::string_view name) const;
};

// Parses XML that comes from outside (the authority's answers, stored documents) with no
// network access, no entity expansion and no DTD loading. A document that declares a
// DOCTYPE is refused before its declarations are read.
base::Result<XmlElement> ParseXml(std::string_view text);

}  // namespace sorlen::sri
