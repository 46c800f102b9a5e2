#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "domain/void_refusals.h"

namespace sorlen::application::service {

// How a transaction is voided: by the counter-transaction alone, or by the counter-transaction
// whose credit note (emitted next by the caller) annuls the sale's authorized invoice at the
// tax authority.
enum class VoidPath { kLocal, kWithCreditNote };

using domain::kAlreadyVoided;
using domain::kVoidOfVoiding;
// The error code of a void refused because the sale's receipt allows another path or none yet.
inline constexpr std::string_view kVoidPathRefused = "void-path";
// A local void of a sale whose invoice the authority authorized (kind InvalidInput).
inline constexpr std::string_view kLocalVoidOfAuthorizedInvoice =
    "no se puede anular internamente: la factura electrónica de esta venta está AUTORIZADA por el SRI y solo se "
    "anula emitiendo una Nota de Crédito";

// The authority's rule: an authorized invoice of the final consumer is not annulled, so no
// credit note is emitted for it (kind InvalidInput).
inline constexpr std::string_view kFinalConsumerInvoiceVoid =
    "NORMARTIVA SRI 2026: No se pueden anular facturas de CONSUMIDOR FINAL una vez autorizadas.";

// A void of a transaction whose latest receipt is `status`, one the authority may still
// authorize (kind InvalidInput): it names the status and what to do.
std::string VoidInFlightRefusal(std::string_view status);
// A credit-note void of a sale without an authorized invoice (kind InvalidInput); `status` is
// its latest receipt's, absent without one.
std::string CreditNoteVoidRefusal(std::optional<std::string_view> status);

// Refuses a transaction that is voided (kAlreadyVoided) or is itself a void (kVoidOfVoiding),
// whatever its receipt says.
base::Status CheckVoidable(const domain::Transaction& transaction);
// The only path by which a sale whose latest receipt is `latest` may be voided now: with its
// credit note once its invoice is authorized, locally without a receipt or with one the
// authority refused; refused (VoidInFlightRefusal) while the invoice may still be authorized.
base::Result<VoidPath> VoidPathFor(const std::optional<domain::ElectronicReceipt>& latest);
// As above for a transaction as loaded with its latest receipt; a voided or voiding one is
// refused first, as the void itself would refuse it.
base::Result<VoidPath> VoidPathFor(const domain::Transaction& transaction);
// Refuses a credit note for a sale whose customer, as read, is the final consumer
// (kFinalConsumerInvoiceVoid). A sale without a customer, or whose customer was not found,
// is not refused by this rule.
base::Status CheckCreditNoteCustomer(const std::optional<domain::TaxPayer>& customer);
// Refuses `asked` unless it is the path that `latest` allows; every refusal carries the code
// kVoidPathRefused, which no other failure of a void carries.
base::Status CheckVoidPath(VoidPath asked, const std::optional<domain::ElectronicReceipt>& latest);

}  // namespace sorlen::application::service
