#pragma once

#include <QString>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/error.h"
#include "domain/electronic_receipt.h"
#include "domain/invoice_bar.h"
#include "domain/sale_edit.h"
#include "domain/transaction.h"

// What the receipt dialogs decide from a transaction and its latest receipt, apart from any
// widget.
namespace sorlen::ui::components::transaction {

// A receipt that has waited longer than this is given up and emitted again.
inline constexpr std::chrono::minutes kStuckAfter{30};

enum class ReceiptAction {
  kEmit,       // "Emitir Factura Electrónica"
  kViewRide,   // "Ver RIDE (PDF)"
  kEmailSent,  // the label "✉️ Email Enviado"
  kSendEmail,  // "Enviar Email"
  kSync,       // "Sincronizar / Reintentar"
  kReEmit,     // "Corregir y Re-Emitir"
  kEmitCreditNote,  // "Emitir Nota de Crédito", for a void left without its credit note
};

// The voucher's action row, left to right, for the transaction as loaded at `now`.
// `voided_sale_status` is the latest receipt status of the sale that `tx` voids (empty when
// it voids none or that sale has no receipt). Only a live sale is offered an invoice: a
// voided sale and a system movement keep their RIDE and may be synchronised (which only asks
// the authority), nothing else. A voided sale's authorized invoice is never e-mailed; while
// its void has no credit note (`credit_note_owed`) and the customer is not the final
// consumer, the note is offered beside its RIDE.
std::vector<ReceiptAction> ReceiptActionsFor(const domain::Transaction& tx, base::Timestamp now,
                                             std::string_view voided_sale_status = {},
                                             bool credit_note_owed = false);

// The movement whose credit note an "Emitir Nota de Crédito" of `tx` emits: `tx` itself when it
// voids another, else its void (for a voided sale: only the two links are filled).
domain::Transaction CreditNoteMovement(const domain::Transaction& tx);

// Why the transaction's invoice is neither emitted nor sent (a voided sale, a voiding movement
// or a system movement carrying an invoice); none for a live sale and for a credit note, which
// a voiding movement without a receipt yet would emit.
domain::InvoiceBar HeldInvoiceOf(const domain::Transaction& tx);

// No customer, or the final consumer's identification.
bool IsFinalConsumer(const domain::Transaction& tx);

// "DEVUELTA", "RECHAZADO" or "NO AUTORIZADO": the authority refused the document.
bool IsRefused(const std::string& status);

// A credit note when the latest receipt is one or the transaction voids another.
bool EmitsCreditNote(const domain::Transaction& tx);

// The authority's verdict as the emission shows it; `icon` names a theme icon.
struct Verdict {
  QString title;
  QString message;
  QString icon;
};
Verdict VerdictFor(const domain::ElectronicReceipt& receipt);

// The theme icon of a status in the receipt queue.
QString QueueStatusIcon(const std::string& status);

// Whether a sale with this receipt status may still be edited, and the refusal when not; the
// transaction service decides it again under the sale's row lock.
using domain::ClosedReceiptMessage;
using domain::ReceiptIsOpen;

// A receipt operation's failure in a person's words: "no se pudo conectar con el SRI ..." when
// the authority could not be reached (no network, unknown host, no answer), else ErrorText's.
std::string ReceiptFailureText(const base::Error& failure);

// A receipt operation that could not reach the authority (no network, unknown host, no answer)
// as the person reads it: the document is kept and the synchronisation sends it again. The
// technical text stays in the chain, for the log. Any other failure comes back as it was.
base::Error UnreachableAuthorityAsSpanish(base::Error failure, bool credit_note);

}  // namespace sorlen::ui::components::transaction
