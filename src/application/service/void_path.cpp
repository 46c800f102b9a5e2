/*
 * Decides by which path a transaction may be voided and words the refusals. VoidPathFor derives
 * the one allowed path from the latest receipt's status, and CheckVoidPath compares the path asked
 * for with it. Nothing here loads data, so an answer is only as current as the receipt or
 * transaction passed in.
 */
#include "application/service/void_path.h"

#include "base/quote.h"
#include "domain/codes.h"

namespace sorlen::application::service {

namespace {

// Each refusal of CheckVoidPath passes through here, so none leaves without the code.
std::unexpected<base::Error> PathRefused(base::Error refusal) {
  return base::Fail(std::move(refusal).WithCode(std::string(kVoidPathRefused)));
}

}  // namespace

std::string VoidInFlightRefusal(std::string_view status) {
  return "no se puede anular: su factura electrónica está en estado " + base::Quote(status) +
         " y aún puede ser autorizada por el SRI. Sincronícela primero desde su comprobante; si el SRI la "
         "autoriza, anúlela con Nota de Crédito";
}

std::string CreditNoteVoidRefusal(std::optional<std::string_view> status) {
  // An absent status means no receipt at all, which the message words differently from a receipt
  // in some other state.
  const std::string state =
      status ? "su factura electrónica está en estado " + base::Quote(*status) : std::string("no tiene factura electrónica");
  return "no se puede anular con Nota de Crédito: la venta no tiene una factura autorizada por el SRI (" + state +
         "); anúlela internamente, sin Nota de Crédito";
}

base::Result<VoidPath> VoidPathFor(const std::optional<domain::ElectronicReceipt>& latest) {
  if (!latest) return VoidPath::kLocal;
  if (latest->SRIStatus == domain::kStatusAutorizado) return VoidPath::kWithCreditNote;
  // An invoice for a cancelled sale could still be authorized later, with no credit note.
  if (domain::IsInFlight(latest->SRIStatus)) {
    return base::Fail(VoidInFlightRefusal(latest->SRIStatus), base::ErrorKind::InvalidInput);
  }
  // What remains is a receipt neither authorized nor in flight, so no credit note is needed.
  return VoidPath::kLocal;
}

base::Status CheckVoidable(const domain::Transaction& transaction) {
  if (transaction.IsVoided) return base::Fail(std::string(kAlreadyVoided));
  if (transaction.VoidsTransactionID) return base::Fail(std::string(kVoidOfVoiding));
  return {};
}

base::Result<VoidPath> VoidPathFor(const domain::Transaction& transaction) {
  // Runs before the receipt is looked at: a voided sale may still have an authorized invoice,
  // which alone would allow kWithCreditNote.
  if (auto voidable = CheckVoidable(transaction); !voidable) return base::Fail(std::move(voidable.error()));
  return VoidPathFor(transaction.ElectronicReceipt);
}

base::Status CheckCreditNoteCustomer(const std::optional<domain::TaxPayer>& customer) {
  if (customer && customer->IsConsumidorFinal()) {
    return base::Fail(std::string(kFinalConsumerInvoiceVoid), base::ErrorKind::InvalidInput);
  }
  return {};
}

base::Status CheckVoidPath(VoidPath asked, const std::optional<domain::ElectronicReceipt>& latest) {
  auto allowed = VoidPathFor(latest);
  // An invoice in flight is refused here whichever path was asked for.
  if (!allowed) return PathRefused(std::move(allowed.error()));
  if (*allowed == asked) return {};
  // The paths differ from here on: kLocal asked means that kWithCreditNote is the allowed one, so
  // the invoice is authorized.
  if (asked == VoidPath::kLocal) {
    return PathRefused(base::Error(std::string(kLocalVoidOfAuthorizedInvoice), base::ErrorKind::InvalidInput));
  }
  // Left is kWithCreditNote asked where only kLocal is allowed; without a receipt the status stays
  // empty.
  std::optional<std::string_view> status;
  if (latest) status = latest->SRIStatus;
  return PathRefused(base::Error(CreditNoteVoidRefusal(status), base::ErrorKind::InvalidInput));
}

}  // namespace sorlen::application::service
