#pragma once

#include <string>
#include <string_view>

namespace sorlen::sri {

// Appends text escaped the way receipt documents are written: & < > " ' and tab, line
// feed, carriage return as references (&#34; &#39; &#x9; &#xA; &#xD;), anything that is
// not a character XML allows (bad UTF-8 included) as U+FFFD, the rest as UTF-8.
void AppendEscaped(std::string& out, std::string_view text);

// Writes elements straight into a byte string with nothing added between them, so a
// document's bytes are exactly what the records hold. Empty elements get a start and an
// end tag, never the short form.
class XmlWriter {
 public:
  void Start(std::string_view name);
  // Only right after Start, before any content.
  void Attribute(std::string_view name, std::string_view value);
  void End(std::string_view name);
  void Element(std::string_view name, std::string_view text);

  std::string Take() &&;

 private:
  void CloseStartTag();

  std::string out_;
  bool startTagOpen_ = false;
};

}  // namespace sorlen::sri
