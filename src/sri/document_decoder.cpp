/*
 * Turns XML text into a receipt record. Both public functions go through one template, which
 * parses the text to a tree, checks the root's name and lets RecordReader fill a new record.
 */
#include "sri/document_decoder.h"

#include "sri/document_fields.h"
#include "sri/record_reader.h"

namespace sorlen::sri {

namespace {

template <class Document>
base::Result<Document> Unmarshal(std::string_view xml, std::string_view root) {
  auto tree = ParseXml(xml);
  if (!tree) return std::unexpected(tree.error());
  // Checked before reading, so a credit note given to UnmarshalFactura ends in an error instead of
  // being read as an invoice.
  if (tree->Name != root) {
    return base::Fail("se esperaba el elemento <" + std::string(root) + "> y el documento trae <" + tree->Name + ">",
                      base::ErrorKind::InvalidInput);
  }
  Document document;
  RecordReader::Read(*tree, document);
  return document;
}

}  // namespace

base::Result<Factura> UnmarshalFactura(std::string_view xml) { return Unmarshal<Factura>(xml, "factura"); }

base::Result<NotaCredito> UnmarshalNotaCredito(std::string_view xml) {
  return Unmarshal<NotaCredito>(xml, "notaCredito");
}

}  // namespace sorlen::sri
