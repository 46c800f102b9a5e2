#pragma once

#include <filesystem>
#include <variant>

#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/issuer.h"
#include "sri/documents.h"
#include "sri/ride_generator.h"

namespace sorlen::application::service {

// The stored document of a receipt read back: a credit note for type "04", else an invoice.
using ReceiptDocument = std::variant<sri::Factura, sri::NotaCredito>;

// Errors: "error al leer XML de Nota de Crédito: <cause>", "error al leer XML de Factura: <cause>".
base::Result<ReceiptDocument> DecodeReceiptDocument(const domain::ElectronicReceipt& receipt);
// An empty record of the receipt's kind, drawn when its document cannot be read back.
ReceiptDocument EmptyReceiptDocument(const domain::ElectronicReceipt& receipt);

// Draws the RIDE into `pdf_path` with the issuer's logo, the receipt's authorization date
// (now when it has none) in the local zone, and the access key as authorization number.
// The generator's error comes back unchanged.
base::Status DrawReceiptRide(const sri::RideGenerator& generator, const ReceiptDocument& document,
                             const domain::ElectronicReceipt& receipt, const domain::Issuer& issuer,
                             const std::filesystem::path& pdf_path);

}  // namespace sorlen::application::service
