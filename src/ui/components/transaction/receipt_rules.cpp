/*
 * Decides from a movement, its latest receipt and the time which receipt actions are offered, and
 * words statuses and failures in Spanish. ReceiptActionsFor asks HeldInvoiceOf first, then sorts
 * the cases in a fixed order: no receipt, authorized, held, in flight, and the rest. Each step
 * relies on the earlier ones having returned, so they cannot be swapped freely. No function here
 * keeps state between calls.
 */
#include "ui/components/transaction/receipt_rules.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "application/service/receipt_numbering.h"
#include "domain/codes.h"
#include "ui/components/dialog_presenter.h"

namespace sorlen::ui::components::transaction {

namespace {

bool OneOf(const std::string& status, std::initializer_list<std::string_view> statuses) {
  return std::ranges::find(statuses, std::string_view(status)) != statuses.end();
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool IsFinalConsumer(const domain::Transaction& tx) {
  return !tx.TaxPayer || tx.TaxPayer->Identification == domain::kFinalConsumerIdentification;
}

bool IsRefused(const std::string& status) { return domain::IsRefusedStatus(status); }

// Either sign is enough: a voiding movement counts while it has no receipt, and also when its
// receipt is of another type.
bool EmitsCreditNote(const domain::Transaction& tx) {
  return (tx.ElectronicReceipt && tx.ElectronicReceipt->ReceiptType == domain::kReceiptTypeCreditNote) ||
         tx.VoidsTransactionID.has_value();
}

// A stored receipt's type wins over the link: a voiding movement that carries an invoice is judged
// as an invoice, the same movement without a receipt as a credit note.
domain::InvoiceBar HeldInvoiceOf(const domain::Transaction& tx) {
  // Without a receipt yet, the one the movement would emit.
  const std::string_view type = tx.ElectronicReceipt ? std::string_view(tx.ElectronicReceipt->ReceiptType)
                                : tx.VoidsTransactionID ? domain::kReceiptTypeCreditNote
                                                        : domain::kReceiptTypeInvoice;
  return domain::HeldReceiptBar(type, tx);
}

std::vector<ReceiptAction> ReceiptActionsFor(const domain::Transaction& tx, base::Timestamp now,
                                             std::string_view voided_sale_status, bool credit_note_owed) {
  const bool held = HeldInvoiceOf(tx) != domain::InvoiceBar::kNone;
  if (!tx.ElectronicReceipt) {
    // A void whose credit note was never stored: its sale's invoice still stands.
    if (tx.VoidsTransactionID) {
      // Any other status of the sale, the empty default included, leaves nothing to offer.
      if (voided_sale_status == domain::kStatusAutorizado) return {ReceiptAction::kEmitCreditNote};
      return {};
    }
    // A movement without a category is not taken for a sale, so it gets an empty row.
    const bool sale = tx.Category && tx.Category->Type == "Ingreso";
    if (sale && !held) return {ReceiptAction::kEmit};
    return {};
  }
  const domain::ElectronicReceipt& receipt = *tx.ElectronicReceipt;
  if (receipt.SRIStatus == domain::kStatusAutorizado) {
    if (held) {
      // A final consumer's authorized invoice may not be annulled.
      if (credit_note_owed && !IsFinalConsumer(tx)) return {ReceiptAction::kViewRide, ReceiptAction::kEmitCreditNote};
      return {ReceiptAction::kViewRide};
    }
    if (IsFinalConsumer(tx)) return {ReceiptAction::kViewRide};
    // kEmailSent is a label only, so sending once more stays on offer beside it.
    if (receipt.EmailSent) return {ReceiptAction::kViewRide, ReceiptAction::kEmailSent, ReceiptAction::kSendEmail};
    return {ReceiptAction::kViewRide, ReceiptAction::kSendEmail};
  }
  // Asking the authority about a held invoice sends nothing, whatever its age.
  if (held) {
    if (domain::IsInFlight(receipt.SRIStatus)) return {ReceiptAction::kSync};
    // A held invoice in any other status gets an empty row; returning here keeps it away from
    // kReEmit below.
    return {};
  }
  // Counted from its last sending, as the emission counts it: a document sent again keeps its key.
  if (domain::IsInFlight(receipt.SRIStatus) && now - application::service::LastSending(receipt) <= kStuckAfter) {
    // The limit is inclusive: exactly 30 minutes after the last sending still gives kSync.
    return {ReceiptAction::kSync};
  }
  // Left for a receipt that is neither held nor authorized and is either not in flight or in
  // flight too long, 31 minutes for instance.
  return {ReceiptAction::kReEmit};
}

// With sale 7 voided by movement 9 the result has ID 9 and VoidsTransactionID 7, enough for
// EmitsCreditNote to hold; do not read its other fields. A movement with neither link comes back
// unchanged.
domain::Transaction CreditNoteMovement(const domain::Transaction& tx) {
  if (tx.VoidsTransactionID || !tx.VoidedByTransactionID) return tx;
  domain::Transaction voiding;
  voiding.ID = *tx.VoidedByTransactionID;
  voiding.VoidsTransactionID = tx.ID;
  return voiding;
}

Verdict VerdictFor(const domain::ElectronicReceipt& receipt) {
  const std::string& status = receipt.SRIStatus;
  if (status == domain::kStatusAutorizado) {
    return {QStringLiteral("✅ Factura Autorizada"),
            QStringLiteral("La factura ha sido autorizada correctamente.\nClave: %1").arg(Text(receipt.AccessKey)),
            QStringLiteral("confirm")};
  }
  // The waiting statuses are listed here, while ReceiptActionsFor asks domain::IsInFlight; a new
  // one has to be considered in both places.
  if (OneOf(status, {domain::kStatusRecibida, domain::kStatusPendiente, domain::kStatusEnProceso})) {
    return {QStringLiteral("⏳ En Proceso"),
            QStringLiteral("La factura fue recibida por el SRI pero la autorización está pendiente.\nEl sistema "
                           "verificará el estado automáticamente."),
            QStringLiteral("info")};
  }
  if (IsRefused(status)) {
    return {QStringLiteral("❌ Factura Rechazada"),
            QStringLiteral("El SRI rechazó el comprobante.\nMotivo: %1").arg(Text(receipt.SRIMessage)),
            QStringLiteral("error")};
  }
  // A status outside the three groups is shown raw, so the person can still quote it.
  return {QStringLiteral("Estado Desconocido"), QStringLiteral("Estado actual: %1").arg(Text(status)),
          QStringLiteral("help")};
}

QString QueueStatusIcon(const std::string& status) {
  if (status == domain::kStatusRecibida) return QStringLiteral("confirm");
  if (status == domain::kStatusEnProceso) return QStringLiteral("history");
  if (status == domain::kStatusErrorRed || status == domain::kStatusErrorEnvio) return QStringLiteral("warning");
  return QStringLiteral("help");
}

std::string ReceiptFailureText(const base::Error& failure) {
  if (!failure.Is(base::ErrorKind::Network)) return ErrorText(failure).toStdString();
  // Lower case and no full stop, because UnreachableAuthorityAsSpanish continues the sentence with
  // ". La venta ..." or ". La anulación ...".
  return "no se pudo conectar con el SRI (sin internet o servicio no disponible)";
}

base::Error UnreachableAuthorityAsSpanish(base::Error failure, bool credit_note) {
  if (!failure.Is(base::ErrorKind::Network)) return failure;
  const char* kept = credit_note ? ". La anulación quedó guardada y la nota de crédito"
                                 : ". La venta quedó guardada y la factura";
  // The text is built before `failure` is moved into the wrapper. The kind stays Network, so a
  // later test for that kind still succeeds.
  std::string message = ReceiptFailureText(failure) + kept + " se enviará de nuevo automáticamente.";
  return base::Error::WrapAs(std::move(failure), std::move(message), base::ErrorKind::Network);
}

}  // namespace sorlen::ui::components::transaction
