/*
 * Turns an invoice or credit-note record into XML text. Marshal completes the root's attributes,
 * then a visitor is led through the record's field listing by Fields and passes each value to one
 * XmlWriter. Nested records and list entries come back through Block, so the order of the elements
 * is that of the listings.
 */
#include "sri/marshal.h"

#include <optional>
#include <string_view>
#include <vector>

#include "sri/document_fields.h"
#include "sri/xml_writer.h"

namespace sorlen::sri {

namespace {

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

class WritingVisitor {
 public:
  explicit WritingVisitor(XmlWriter& writer) : writer_(writer) {}

  void Attribute(std::string_view name, const std::string& text) { writer_.Attribute(name, text); }
  void Text(std::string_view name, const std::string& text) { writer_.Element(name, text); }
  void Optional(std::string_view name, const std::string& text) {
    if (!text.empty()) writer_.Element(name, text);
  }

  template <class Record>
  void Block(std::string_view name, Record& record) {
    writer_.Start(name);
    Fields(*this, record);
    writer_.End(name);
  }

  // The wrapper is written even when the list is empty.
  template <class Record>
  void List(std::string_view wrapper, std::string_view item, std::vector<Record>& entries) {
    writer_.Start(wrapper);
    for (auto& entry : entries) Block(item, entry);
    writer_.End(wrapper);
  }

  template <class Record>
  void OptionalList(std::string_view wrapper, std::string_view item, std::optional<std::vector<Record>>& entries) {
    // An absent list writes nothing, whereas one that is present but empty still writes its
    // wrapper.
    if (entries) List(wrapper, item, *entries);
  }

 private:
  XmlWriter& writer_;
};

template <class Document>
std::string Marshal(std::string_view root, Document& document, const char* defaultVersion) {
  // Both attributes must be set before the walk, as the visitor only copies what the record holds.
  document.ID = kDocumentId;
  if (document.Version.empty()) document.Version = defaultVersion;
  XmlWriter writer;
  WritingVisitor visitor(writer);
  visitor.Block(root, document);
  std::string text(kDeclaration);
  // Take consumes the writer, so it comes last.
  text += std::move(writer).Take();
  return text;
}

}  // namespace

std::string MarshalFactura(Factura& factura) { return Marshal("factura", factura, kFacturaVersion); }

std::string MarshalNotaCredito(NotaCredito& notaCredito) {
  return Marshal("notaCredito", notaCredito, kNotaCreditoVersion);
}

}  // namespace sorlen::sri
