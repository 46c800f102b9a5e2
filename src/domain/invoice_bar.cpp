/*
 * Decides whether a movement may carry an invoice and puts the reason into Spanish text. The
 * overloads that take a transaction unpack its flags and category for the rule on plain values,
 * and the receipt variants first let through whatever is not an invoice. The resulting InvoiceBar
 * then selects a message, which is empty for kNone.
 */
#include "domain/invoice_bar.h"

#include "domain/codes.h"

namespace sorlen::domain {

namespace {

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// The names match as substrings, so text after "Anular Transacción" does not matter, but the type
// must be exactly "Ajuste". Letter case and accents count.
bool IsSystemCategory(std::string_view name, std::string_view type) {
  // The same names that the category pickers keep out of a person's choice.
  return Contains(name, "Anular Transacción") || Contains(name, "Ajuste por Reconciliación") || type == "Ajuste";
}

InvoiceBar InvoiceBarOf(bool is_voided, bool voids_another, std::string_view category_name,
                        std::string_view category_type) {
  // The order picks the reason when several apply: a voiding movement booked under "Anular
  // Transacción" answers kVoidingMovement, not kSystemMovement, so its refusal can point to the
  // credit note.
  if (is_voided) return InvoiceBar::kVoidedSale;
  if (voids_another) return InvoiceBar::kVoidingMovement;
  if (IsSystemCategory(category_name, category_type)) return InvoiceBar::kSystemMovement;
  return InvoiceBar::kNone;
}

InvoiceBar InvoiceBarOf(const Transaction& transaction) {
  // Without a category both texts are empty and match no system category, so only the two flags
  // can bar the movement. The explicit string_view matters: mixing a std::string with the literal
  // would create a temporary and leave the view dangling.
  const std::string_view name = transaction.Category ? std::string_view(transaction.Category->Name) : "";
  const std::string_view type = transaction.Category ? std::string_view(transaction.Category->Type) : "";
  return InvoiceBarOf(transaction.IsVoided, transaction.VoidsTransactionID.has_value(), name, type);
}

InvoiceBar HeldReceiptBar(std::string_view receipt_type, bool is_voided, bool voids_another,
                          std::string_view category_name, std::string_view category_type) {
  if (receipt_type != kReceiptTypeInvoice) return InvoiceBar::kNone;
  return InvoiceBarOf(is_voided, voids_another, category_name, category_type);
}

InvoiceBar HeldReceiptBar(std::string_view receipt_type, const Transaction& transaction) {
  if (receipt_type != kReceiptTypeInvoice) return InvoiceBar::kNone;
  return InvoiceBarOf(transaction);
}

std::string InvoiceRefusal(InvoiceBar bar) {
  constexpr std::string_view kPrefix = "no se puede emitir la factura electrónica: ";
  switch (bar) {
    case InvoiceBar::kNone:
      return {};
    case InvoiceBar::kVoidedSale:
      return std::string(kPrefix) + "la venta está anulada";
    case InvoiceBar::kVoidingMovement:
      return std::string(kPrefix) + "esta transacción es una anulación; su comprobante es la nota de crédito";
    case InvoiceBar::kSystemMovement:
      return std::string(kPrefix) + "es un movimiento interno del sistema (ajuste o anulación), no una venta";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

std::string HeldInvoiceReason(InvoiceBar bar) {
  constexpr std::string_view kHeld = ": no se envía; revísela";
  switch (bar) {
    case InvoiceBar::kNone:
      return {};
    case InvoiceBar::kVoidedSale:
      return "Venta anulada" + std::string(kHeld);
    case InvoiceBar::kVoidingMovement:
      return "Anulación" + std::string(kHeld);
    case InvoiceBar::kSystemMovement:
      return "Movimiento del sistema" + std::string(kHeld);
  }
  return {};
}

}  // namespace sorlen::domain
