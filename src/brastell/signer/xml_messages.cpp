/*
 * Collects libxml2's error messages for the lifetime of an object and puts the previous handler
 * back afterwards, so nested objects must end in reverse order, on the thread that created them.
 */
#include "brastell/signer/xml_messages.h"

#include <libxml/globals.h>

namespace sorlen::brastell::signer {

XmlMessages::XmlMessages() : previous_context_(xmlStructuredErrorContext), previous_handler_(xmlStructuredError) {
  // libxml2 keeps the handler per thread.
  xmlSetStructuredErrorFunc(this, &XmlMessages::Keep);
}

XmlMessages::~XmlMessages() { xmlSetStructuredErrorFunc(previous_context_, previous_handler_); }

void XmlMessages::Keep(void* self, xmlErrorPtr error) {
  if (error == nullptr || error->message == nullptr) return;
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (message.empty()) return;
  auto& messages = static_cast<XmlMessages*>(self)->messages_;
  for (const auto& kept : messages) {
    if (kept == message) return;
  }
  messages.push_back(std::move(message));
}

std::string XmlMessages::Detail(std::string error) const {
  for (const auto& message : messages_) {
    if (error.find(message) == std::string::npos) error += "; " + message;
  }
  return error;
}

}  // namespace sorlen::brastell::signer
