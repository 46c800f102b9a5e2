#pragma once

#include <string>
#include <string_view>

#include "domain/transaction.h"

namespace sorlen::domain {

// Why a movement may not carry an invoice of its own. Only a live sale is invoiced: an
// authorized invoice of a voided sale, or of an internal correction, would stand at the tax
// authority with no credit note possible. A voiding movement's own receipt is its credit note.
enum class InvoiceBar {
  kNone,             // a live sale (or any movement the rules below leave alone)
  kVoidedSale,       // the sale has been voided
  kVoidingMovement,  // the movement voids another one
  kSystemMovement,   // booked in a category the system owns (reconciliation adjustment, void)
};

// The categories the system books its own movements in: the voids' "Anular Transacción ...",
// the reconciliation's "Ajuste por Reconciliación" and the old "Ajuste" type.
bool IsSystemCategory(std::string_view name, std::string_view type);

InvoiceBar InvoiceBarOf(bool is_voided, bool voids_another, std::string_view category_name,
                        std::string_view category_type);
// From a transaction read with its category (name and type).
InvoiceBar InvoiceBarOf(const Transaction& transaction);

// What holds back a receipt of the transaction: only an invoice ("01") is barred, for the
// reasons above; a credit note ("04") is a voiding movement's own receipt and is never held.
InvoiceBar HeldReceiptBar(std::string_view receipt_type, bool is_voided, bool voids_another,
                          std::string_view category_name, std::string_view category_type);
InvoiceBar HeldReceiptBar(std::string_view receipt_type, const Transaction& transaction);

// The refusal of an emission: "no se puede emitir la factura electrónica: la venta está anulada".
std::string InvoiceRefusal(InvoiceBar bar);

// Why a pending invoice is left for the person instead of being sent: "Venta anulada: no se
// envía; revísela".
std::string HeldInvoiceReason(InvoiceBar bar);

}  // namespace sorlen::domain
