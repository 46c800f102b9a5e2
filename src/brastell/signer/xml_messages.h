#pragma once

#include <libxml/xmlerror.h>

#include <string>
#include <vector>

namespace sorlen::brastell::signer {

// While it lives, libxml2's messages on this thread are kept here instead of going to
// standard error (the encoding and I/O errors of a bad document are printed there otherwise,
// even with XML_PARSE_NOERROR), so that the parse's error value carries them.
class XmlMessages {
 public:
  XmlMessages();
  ~XmlMessages();
  XmlMessages(const XmlMessages&) = delete;
  XmlMessages& operator=(const XmlMessages&) = delete;

  // `error` followed by each kept message it does not already hold, after "; ".
  std::string Detail(std::string error) const;

 private:
  static void Keep(void* self, xmlErrorPtr error);

  std::vector<std::string> messages_;
  void* previous_context_;
  xmlStructuredErrorFunc previous_handler_;
};

}  // namespace sorlen::brastell::signer
