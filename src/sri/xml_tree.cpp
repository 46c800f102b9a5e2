/*
 * Parses XML text with libxml2 and copies the result into plain XmlElement values. ParseXml sets
 * up a parser context, hooks RefuseDoctype into it, parses, and rejects DOCTYPEs and malformed
 * text before Convert walks the tree. The state flag set by the hook is reached through the
 * context's _private pointer, so both must be in place before the parse starts.
 */
#include "sri/xml_tree.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <memory>
#include <mutex>

#include "brastell/signer/xml_messages.h"

namespace sorlen::sri {

namespace {

// Options that substitute entities or load DTDs are left out on purpose; adding XML_PARSE_NOENT or
// XML_PARSE_DTDLOAD would break the promise made in the header. NOERROR and NOWARNING stop libxml2
// from printing messages itself.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// Lives on the stack of one ParseXml call, so parallel parses share no flag.
struct ParseState {
  bool doctype = false;
};

// Stands in for the parser's internal-subset handler: a DOCTYPE stops the parse before
// any entity or external DTD it declares is looked at.
void RefuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  // libxml2 passes the parser context itself as user data unless told otherwise, which makes this
  // cast valid.
  auto* parser = static_cast<xmlParserCtxtPtr>(context);
  static_cast<ParseState*>(parser->_private)->doctype = true;
  xmlStopParser(parser);
}

std::string ToString(const xmlChar* text) { return text == nullptr ? std::string() : reinterpret_cast<const char*>(text); }

// Copies a node and, by recursion, its whole subtree. An element without a namespace keeps an
// empty NamespaceUri.
XmlElement Convert(const xmlNode* node) {
  XmlElement element;
  element.Name = ToString(node->name);
  if (node->ns != nullptr) element.NamespaceUri = ToString(node->ns->href);
  for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
    std::string value;
    // libxml2 holds an attribute's value as a list of child nodes, so the pieces are joined; no
    // children gives an empty value.
    for (const xmlNode* part = attribute->children; part != nullptr; part = part->next) {
      value += ToString(part->content);
    }
    element.Attributes.emplace_back(ToString(attribute->name), std::move(value));
  }
  // Text around child elements is joined in order and not trimmed: <a> x <b/> y</a> gives " x  y".
  // Comments and processing instructions are dropped.
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      element.Children.push_back(Convert(child));
    } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      element.Text += ToString(child->content);
    }
  }
  return element;
}

std::string ParserMessage(xmlParserCtxtPtr parser) {
  const xmlError* error = xmlCtxtGetLastError(parser);
  if (error == nullptr || error->message == nullptr) return "documento XML mal formado";
  std::string message = error->message;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return "XML mal formado (línea " + std::to_string(error->line) + "): " + message;
}

}  // namespace

const XmlElement* XmlElement::FirstChild(std::string_view name) const {
  // The pointer leads into Children, so it is valid only while this element lives and that vector
  // is unchanged.
  for (const auto& child : Children) {
    if (child.Name == name) return &child;
  }
  return nullptr;
}

std::string XmlElement::AttributeValue(std::string_view name) const {
  // A missing attribute and an empty one give the same result; with equal local names the first
  // wins.
  for (const auto& [key, value] : Attributes) {
    if (key == name) return value;
  }
  return {};
}

base::Result<XmlElement> ParseXml(std::string_view text) {
  static std::once_flag initialized;
  std::call_once(initialized, [] { xmlInitParser(); });
  // libxml2 takes the length as an int, so a larger size would not survive the cast below.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return base::Fail("documento XML demasiado grande");

  std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(), &xmlFreeParserCtxt);
  if (!parser) return base::Fail("no se pudo preparar el lector de XML");
  ParseState state;
  parser->_private = &state;
  parser->sax->internalSubset = &RefuseDoctype;

  brastell::signer::XmlMessages messages;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
      xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions),
      &xmlFreeDoc);
  // Tested before well-formedness, since a parse stopped by RefuseDoctype would otherwise be
  // reported as malformed XML. The subset pointers are a second check on the finished document.
  if (state.doctype || (document && (document->intSubset != nullptr || document->extSubset != nullptr))) {
    return base::Fail("el XML declara un DOCTYPE, que no se admite", base::ErrorKind::InvalidInput);
  }
  if (!document || !parser->wellFormed) {
    // libxml2's words, kept as its text and marked as not meant for a person.
    const std::string detail = messages.Detail(ParserMessage(parser.get()));
    return base::Fail(base::Error::WrapAs(base::Error(detail, base::ErrorKind::External), detail,
                                          base::ErrorKind::InvalidInput));
  }
  const xmlNode* root = xmlDocGetRootElement(document.get());
  if (root == nullptr) return base::Fail("documento XML sin elemento raíz", base::ErrorKind::InvalidInput);
  // Convert copies every string, so the result outlives the document and parser freed on return.
  return Convert(root);
}

}  // namespace sorlen::sri
