/*
 * Reads a receipt's stored XML into an invoice or a credit note and passes it to the matching RIDE
 * generator method. The receipt type picks the kind when a document is decoded or made empty.
 * Drawing looks only at the kind the variant holds, so the document and the receipt handed to
 * DrawReceiptRide must belong together.
 */
#include "application/service/receipt_ride.h"

#include "base/clock.h"
#include "sri/document_decoder.h"
#include "sri/zoned_time.h"

namespace sorlen::application::service {

namespace {

constexpr const char* kCreditNoteType = "04";

bool IsCreditNote(const domain::ElectronicReceipt& receipt) { return receipt.ReceiptType == kCreditNoteType; }

}  // namespace

base::Result<ReceiptDocument> DecodeReceiptDocument(const domain::ElectronicReceipt& receipt) {
  if (IsCreditNote(receipt)) {
    auto nota = sri::UnmarshalNotaCredito(receipt.XMLContent);
    if (!nota) return base::Wrap(nota.error(), "error al leer XML de Nota de Crédito");
    return ReceiptDocument(std::move(*nota));
  }
  auto factura = sri::UnmarshalFactura(receipt.XMLContent);
  if (!factura) return base::Wrap(factura.error(), "error al leer XML de Factura");
  return ReceiptDocument(std::move(*factura));
}

ReceiptDocument EmptyReceiptDocument(const domain::ElectronicReceipt& receipt) {
  if (IsCreditNote(receipt)) return sri::NotaCredito{};
  return sri::Factura{};
}

base::Status DrawReceiptRide(const sri::RideGenerator& generator, const ReceiptDocument& document,
                             const domain::ElectronicReceipt& receipt, const domain::Issuer& issuer,
                             const std::filesystem::path& pdf_path) {
  // Without an authorization date the moment of drawing is used, so drawing the same receipt twice
  // can show two different times.
  const sri::ZonedTime date = sri::InLocalZone(receipt.AuthorizationDate.value_or(base::Now()));
  if (const auto* nota = std::get_if<sri::NotaCredito>(&document)) {
    return generator.GenerateNotaCreditoRide(*nota, pdf_path, issuer.LogoPath, date, receipt.AccessKey);
  }
  // The variant has two kinds and the credit note was ruled out above, so std::get finds the
  // invoice.
  return generator.GenerateFacturaRide(std::get<sri::Factura>(document), pdf_path, issuer.LogoPath, date,
                                       receipt.AccessKey);
}

}  // namespace sorlen::application::service
