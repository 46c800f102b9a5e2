/*
 * Turns XML text into the inclusive canonical form of its document element by way of libxml2.
 * Parse builds a tree and hands it to an XmlDocument, which frees it on destruction; CanonicalRoot
 * serializes that tree through a visibility callback and copies the bytes out. Canonicalize runs
 * the two in sequence and passes a parse error on.
 */
#include "brastell/signer/xml_document.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>

#include <climits>
#include <mutex>

#include "brastell/signer/xml_messages.h"

namespace sorlen::brastell::signer {

namespace {

void InitParser() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

std::string LastErrorText(const xmlParserCtxt* ctxt) {
  const xmlError& error = ctxt->lastError;
  if (error.message == nullptr) return "malformed document";
  std::string text = "line " + std::to_string(error.line) + ": " + error.message;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Leaves out what lies beside the document element (processing instructions at the top).
int InsideDocumentElement(void* /*user_data*/, xmlNodePtr node, xmlNodePtr parent) {
  // Only the top level is filtered: an instruction before the root element is dropped, one inside
  // it is kept.
  if (parent != nullptr && parent->type == XML_DOCUMENT_NODE) return node->type == XML_ELEMENT_NODE ? 1 : 0;
  return 1;
}

}  // namespace

base::Result<XmlDocument> XmlDocument::Parse(std::string_view text) {
  InitParser();
  // libxml2 takes the length as an int, so a longer text would not survive the cast below.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return base::Fail("the document is too large");
  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) return base::Fail("cannot create the XML parser");
  // No XML_PARSE_NOENT and no XML_PARSE_DTDLOAD: entities stay unexpanded, no DTD is fetched.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  XmlMessages messages;
  xmlDoc* doc = xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options);
  if (doc == nullptr || !ctxt->wellFormed) {
    // No XmlDocument owns the tree yet, so each failure path frees it by hand; xmlFreeDoc accepts
    // null.
    xmlFreeDoc(doc);
    return base::Fail(messages.Detail(LastErrorText(ctxt.get())), base::ErrorKind::External);
  }
  if (xmlDocGetRootElement(doc) == nullptr) {
    xmlFreeDoc(doc);
    return base::Fail("the document has no root element");
  }
  return XmlDocument(doc);
}

base::Result<std::string> XmlDocument::CanonicalRoot() const {
  std::unique_ptr<xmlOutputBuffer, decltype(&xmlOutputBufferClose)> out(xmlAllocOutputBuffer(nullptr),
                                                                        xmlOutputBufferClose);
  if (!out) return base::Fail("cannot allocate the canonical output");
  if (xmlC14NExecute(doc_.get(), InsideDocumentElement, nullptr, XML_C14N_1_0, nullptr, 0, out.get()) < 0) {
    return base::Fail("canonicalization failed");
  }
  const xmlChar* content = xmlOutputBufferGetContent(out.get());
  // The bytes belong to the buffer, which is closed on return, so they are copied into the result
  // first.
  return std::string(reinterpret_cast<const char*>(content), xmlOutputBufferGetSize(out.get()));
}

base::Result<std::string> Canonicalize(std::string_view text) {
  auto doc = XmlDocument::Parse(text);
  if (!doc) return base::Fail(doc.error());
  return doc->CanonicalRoot();
}

}  // namespace sorlen::brastell::signer
