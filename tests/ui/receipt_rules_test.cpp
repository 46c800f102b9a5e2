/*
 * Checks the rules that turn a transaction and its electronic receipt into row actions, verdict
 * texts, queue icons and Spanish error texts. Small builders nest to make the inputs: a sale, then
 * a receipt put on it, then a customer, with each builder taking its transaction by value and
 * returning the changed copy. The rules are called directly with these values, without a window or
 * a database. The current time is an argument too, so a test reads the clock once and places its
 * receipts at exact distances from that instant.
 */
#include "ui/components/transaction/receipt_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace sorlen::ui::components::transaction {
namespace {

using namespace std::chrono_literals;
using Action = ReceiptAction;

// The ID of 9 matters later: CreditNoteMovement must carry it over as the voided transaction's ID.
// Receipt, taxpayer and void links stay at their defaults, so a plain Sale() is a live sale still
// waiting for its invoice.
domain::Transaction Sale(std::string category_type = "Ingreso") {
  domain::Transaction tx;
  tx.ID = 9;
  domain::Category category;
  category.Name = "Ventas";
  category.Type = std::move(category_type);
  tx.Category = category;
  return tx;
}

// The type "01" is an invoice to the rules; a test that needs a credit note overwrites it with
// "04" afterwards. LastSentAt is left alone, so the age of these receipts counts from `created`.
domain::Transaction WithReceipt(domain::Transaction tx, const std::string& status, base::Timestamp created,
                                bool email_sent = false) {
  domain::ElectronicReceipt receipt;
  receipt.SRIStatus = status;
  receipt.CreatedAt = created;
  receipt.AccessKey = "1206202601179001122300110010020000000011234567811";
  receipt.ReceiptType = "01";
  receipt.EmailSent = email_sent;
  tx.ElectronicReceipt = receipt;
  return tx;
}

// The identification decides whether mail is offered: in the cases below "1712345678" gets the
// e-mail actions on an authorized receipt, while "9999999999999" is treated like a sale with no
// taxpayer at all.
domain::Transaction ForCustomer(domain::Transaction tx, const std::string& identification) {
  domain::TaxPayer customer;
  customer.Identification = identification;
  tx.TaxPayer = customer;
  return tx;
}

TEST(ReceiptActionsTest, TheRowFollowsTheReceiptAndTheThirtyMinuteRule) {
  // One reading serves both the receipts and the rule. With a second reading the receipt of
  // exactly 30 minutes would already be slightly older when judged, and would turn from kSync to
  // kReEmit.
  const base::Timestamp now = base::Now();
  struct Case {
    const char* name;
    domain::Transaction tx;
    std::vector<Action> want;
  };
  // Still an income sale in everything but the void link, so the empty action list expected for it
  // comes from that link and not from its category.
  domain::Transaction voiding = Sale();
  voiding.VoidsTransactionID = 4;
  // The limit is passed only by more than 30 minutes: at 30:00 a waiting receipt still gives
  // kSync, at 30:01 kReEmit. Age counts for RECIBIDA, EN PROCESO, PENDIENTE and ERROR_RED; a
  // refused or unknown status gives kReEmit even when it was created just now.
  const Case kCases[] = {
      {"sale without receipt", Sale(), {Action::kEmit}},
      {"expense without receipt", Sale("Egreso"), {}},
      {"voiding transaction without receipt", voiding, {}},
      {"authorized, final consumer", WithReceipt(Sale(), "AUTORIZADO", now), {Action::kViewRide}},
      {"authorized, seeded final consumer",
       ForCustomer(WithReceipt(Sale(), "AUTORIZADO", now, true), "9999999999999"),
       {Action::kViewRide}},
      {"authorized, customer, not mailed", ForCustomer(WithReceipt(Sale(), "AUTORIZADO", now), "1712345678"),
       {Action::kViewRide, Action::kSendEmail}},
      {"authorized, customer, mailed", ForCustomer(WithReceipt(Sale(), "AUTORIZADO", now, true), "1712345678"),
       {Action::kViewRide, Action::kEmailSent, Action::kSendEmail}},
      {"received 29 minutes ago", WithReceipt(Sale(), "RECIBIDA", now - 29min), {Action::kSync}},
      {"received 31 minutes ago", WithReceipt(Sale(), "RECIBIDA", now - 31min), {Action::kReEmit}},
      {"received exactly 30 minutes ago", WithReceipt(Sale(), "RECIBIDA", now - 30min), {Action::kSync}},
      {"received 30 minutes and a second ago", WithReceipt(Sale(), "RECIBIDA", now - 30min - 1s), {Action::kReEmit}},
      {"in processing, fresh", WithReceipt(Sale(), "EN PROCESO", now - 1min), {Action::kSync}},
      {"in processing, stuck", WithReceipt(Sale(), "EN PROCESO", now - 2h), {Action::kReEmit}},
      {"pending, fresh", WithReceipt(Sale(), "PENDIENTE", now), {Action::kSync}},
      {"pending, stuck", WithReceipt(Sale(), "PENDIENTE", now - 31min), {Action::kReEmit}},
      {"network error, fresh", WithReceipt(Sale(), "ERROR_RED", now - 29min), {Action::kSync}},
      {"network error, stuck", WithReceipt(Sale(), "ERROR_RED", now - 31min), {Action::kReEmit}},
      {"returned, fresh", WithReceipt(Sale(), "DEVUELTA", now), {Action::kReEmit}},
      {"rejected", WithReceipt(Sale(), "RECHAZADO", now), {Action::kReEmit}},
      {"not authorized", WithReceipt(Sale(), "NO AUTORIZADO", now), {Action::kReEmit}},
      {"an unknown verdict", WithReceipt(Sale(), "EN REVISION", now), {Action::kReEmit}},
      {"a voiding transaction's credit note", WithReceipt(voiding, "RECIBIDA", now), {Action::kSync}},
      {"an expense with a receipt", WithReceipt(Sale("Egreso"), "DEVUELTA", now), {Action::kReEmit}},
  };
  // Vectors compare element by element, so the order of the buttons is part of the rule:
  // kEmailSent has to stand before kSendEmail.
  for (const Case& c : kCases) EXPECT_EQ(ReceiptActionsFor(c.tx, now), c.want) << c.name;
}

// A document sent again (by any desktop's synchronisation) counts its thirty minutes from then.
TEST(ReceiptActionsTest, TheThirtyMinutesCountFromTheLastSending) {
  const base::Timestamp now = base::Now();
  struct Case {
    const char* name;
    base::Timestamp::duration sent_ago;
    std::vector<Action> want;
  };
  const Case kCases[] = {
      {"made 2 hours ago, sent again 5 minutes ago", 5min, {Action::kSync}},
      {"made 2 hours ago, sent again 31 minutes ago", 31min, {Action::kReEmit}},
  };
  for (const Case& c : kCases) {
    // Created two hours ago, the receipt would count as stuck in both cases if its creation were
    // what mattered. The five-minute case can give kSync only because LastSentAt takes precedence.
    domain::Transaction tx = WithReceipt(Sale(), "ERROR_RED", now - 2h);
    tx.ElectronicReceipt->LastSentAt = now - c.sent_ago;
    EXPECT_EQ(ReceiptActionsFor(tx, now), c.want) << c.name;
  }
}

// Only a live sale is offered an invoice. A voided sale or a system movement keeps its RIDE and
// may be synchronised (which only asks the authority); a void left without its credit note
// offers it while the sale's invoice stands authorized.
TEST(ReceiptActionsTest, OnlyALiveSaleIsOfferedAnInvoice) {
  const base::Timestamp now = base::Now();
  // The flag says the sale is void, and the link names the transaction that voided it; that 12
  // comes back below as the ID of the credit note's movement.
  domain::Transaction voided = Sale();
  voided.IsVoided = true;
  voided.VoidedByTransactionID = 12;
  // Keeps the income type and changes the name alone, so the missing kEmit must come from the
  // category's name. The older form below is recognised with both type and name set to "Ajuste".
  domain::Transaction adjustment = Sale();
  adjustment.Category->Name = "Ajuste por Reconciliación";
  domain::Transaction old_adjustment = Sale("Ajuste");
  old_adjustment.Category->Name = "Ajuste";
  domain::Transaction voiding = Sale();
  voiding.Category->Name = "Anular Transacción E";
  voiding.Category->Type = "Egreso";
  voiding.VoidsTransactionID = 4;
  // Copied once `voiding` has its category and link. Type "04" is what lets a rejected receipt on
  // a void be emitted again; the same void carrying an "01" receipt that was returned gets no
  // action.
  domain::Transaction credit_note = WithReceipt(voiding, "RECHAZADO", now);
  credit_note.ElectronicReceipt->ReceiptType = "04";
  struct Case {
    const char* name;
    domain::Transaction tx;
    // Receipt status of the sale that this transaction voids. It decides for a void without a
    // receipt of its own: "AUTORIZADO" offers the credit note, "DEVUELTA" offers nothing.
    std::string voided_sale_status;
    std::vector<Action> want;
    // Last and defaulted, so that the rows can leave it out; the two that pass true show that an
    // owed credit note is offered for an identified customer and not for the final consumer.
    bool credit_note_owed = false;
  };
  // Compare with the first table: a network error 31 minutes old gives kReEmit on a live sale but
  // stays at kSync on a voided one, since sending again would invoice a cancelled sale. For the
  // same reason a returned or rejected receipt of a voided sale has no action left.
  const Case kCases[] = {
      {"voided sale without receipt", voided, "", {}},
      {"voided sale, returned", WithReceipt(voided, "DEVUELTA", now), "", {}},
      {"voided sale, rejected", WithReceipt(voided, "RECHAZADO", now - 2h), "", {}},
      {"voided sale, network error, fresh", WithReceipt(voided, "ERROR_RED", now - 1min), "", {Action::kSync}},
      {"voided sale, network error, stuck", WithReceipt(voided, "ERROR_RED", now - 31min), "", {Action::kSync}},
      {"voided sale, pending, stuck", WithReceipt(voided, "PENDIENTE", now - 2h), "", {Action::kSync}},
      {"voided sale, authorized", WithReceipt(voided, "AUTORIZADO", now), "", {Action::kViewRide}},
      // Never e-mailed: the sale is cancelled; its void's credit note is offered while owed.
      {"voided sale, authorized, customer",
       ForCustomer(WithReceipt(voided, "AUTORIZADO", now, true), "1712345678"), "", {Action::kViewRide}},
      {"voided sale, authorized, credit note owed",
       ForCustomer(WithReceipt(voided, "AUTORIZADO", now), "1712345678"), "",
       {Action::kViewRide, Action::kEmitCreditNote}, true},
      {"voided sale of the final consumer, authorized, credit note owed", WithReceipt(voided, "AUTORIZADO", now), "",
       {Action::kViewRide}, true},
      {"reconciliation adjustment", adjustment, "", {}},
      {"reconciliation adjustment, returned", WithReceipt(adjustment, "DEVUELTA", now), "", {}},
      {"old adjustment type", old_adjustment, "", {}},
      {"void of an authorized sale without its credit note", voiding, "AUTORIZADO", {Action::kEmitCreditNote}},
      {"void of a returned sale", voiding, "DEVUELTA", {}},
      {"void of a sale without receipt", voiding, "", {}},
      {"void whose credit note was rejected", credit_note, "AUTORIZADO", {Action::kReEmit}},
      {"void carrying an invoice, returned", WithReceipt(voiding, "DEVUELTA", now), "AUTORIZADO", {}},
      {"void carrying an invoice, network error, stuck", WithReceipt(voiding, "ERROR_RED", now - 2h), "AUTORIZADO",
       {Action::kSync}},
      {"live sale", Sale(), "AUTORIZADO", {Action::kEmit}},
  };
  // The last row passes "AUTORIZADO" for a sale that voids nothing and still expects kEmit, so the
  // status must be ignored unless the transaction is itself a void.
  for (const Case& c : kCases) {
    EXPECT_EQ(ReceiptActionsFor(c.tx, now, c.voided_sale_status, c.credit_note_owed), c.want) << c.name;
  }
  // A voided sale's "Emitir Nota de Crédito" emits its void's credit note.
  const domain::Transaction movement = CreditNoteMovement(voided);
  // The two IDs change places: sale 9, voided by 12, becomes movement 12, which voids 9. That link
  // is what makes EmitsCreditNote true for it.
  EXPECT_EQ(movement.ID, 12);
  EXPECT_EQ(movement.VoidsTransactionID, std::optional<std::int64_t>(9));
  EXPECT_TRUE(EmitsCreditNote(movement));
  // A transaction that has not been voided itself comes back under its own ID, so callers can pass
  // a void or a voided sale alike.
  EXPECT_EQ(CreditNoteMovement(voiding).ID, voiding.ID);
}

// Either condition is enough alone: `voiding` has the link but no receipt, `with_note` has the
// "04" receipt but no link. An "01" receipt on a plain sale meets neither.
TEST(ReceiptActionsTest, ACreditNoteIsEmittedForA04ReceiptOrAVoidingTransaction) {
  domain::Transaction voiding = Sale();
  voiding.VoidsTransactionID = 4;
  domain::Transaction with_note = WithReceipt(Sale(), "DEVUELTA", base::Now());
  with_note.ElectronicReceipt->ReceiptType = "04";
  EXPECT_FALSE(EmitsCreditNote(Sale()));
  EXPECT_FALSE(EmitsCreditNote(WithReceipt(Sale(), "DEVUELTA", base::Now())));
  EXPECT_TRUE(EmitsCreditNote(voiding));
  EXPECT_TRUE(EmitsCreditNote(with_note));
}

TEST(VerdictTest, TitleMessageAndIconFollowTheStatus) {
  struct Case {
    const char* status;
    QString title;
    QString message;
    QString icon;
  };
  // ERROR_RED falls under the unknown verdict here, although ReceiptActionsFor handles it like the
  // waiting statuses. An unknown status is shown to the person as it came.
  const Case kCases[] = {
      {"AUTORIZADO", "✅ Factura Autorizada",
       "La factura ha sido autorizada correctamente.\nClave: 1206202601179001122300110010020000000011234567811",
       "confirm"},
      {"RECIBIDA", "⏳ En Proceso",
       "La factura fue recibida por el SRI pero la autorización está pendiente.\nEl sistema verificará el estado "
       "automáticamente.",
       "info"},
      {"PENDIENTE", "⏳ En Proceso",
       "La factura fue recibida por el SRI pero la autorización está pendiente.\nEl sistema verificará el estado "
       "automáticamente.",
       "info"},
      {"EN PROCESO", "⏳ En Proceso",
       "La factura fue recibida por el SRI pero la autorización está pendiente.\nEl sistema verificará el estado "
       "automáticamente.",
       "info"},
      {"DEVUELTA", "❌ Factura Rechazada", "El SRI rechazó el comprobante.\nMotivo: ERROR EN LA ESTRUCTURA", "error"},
      {"RECHAZADO", "❌ Factura Rechazada", "El SRI rechazó el comprobante.\nMotivo: ERROR EN LA ESTRUCTURA", "error"},
      {"NO AUTORIZADO", "❌ Factura Rechazada", "El SRI rechazó el comprobante.\nMotivo: ERROR EN LA ESTRUCTURA",
       "error"},
      {"ERROR_RED", "Estado Desconocido", "Estado actual: ERROR_RED", "help"},
      {"EN REVISION", "Estado Desconocido", "Estado actual: EN REVISION", "help"},
  };
  for (const Case& c : kCases) {
    // Message and access key are filled in for every status. Comparing the whole text therefore
    // also proves that the key appears only in the authorized verdict and the authority's message
    // only in the rejected one.
    domain::ElectronicReceipt receipt;
    receipt.SRIStatus = c.status;
    receipt.SRIMessage = "ERROR EN LA ESTRUCTURA";
    receipt.AccessKey = "1206202601179001122300110010020000000011234567811";
    const Verdict verdict = VerdictFor(receipt);
    EXPECT_EQ(verdict.title, c.title) << c.status;
    EXPECT_EQ(verdict.message, c.message) << c.status;
    EXPECT_EQ(verdict.icon, c.icon) << c.status;
  }
}

// The queue tells apart what the verdict puts together: RECIBIDA, EN PROCESO and PENDIENTE share
// one verdict but have three icons here.
TEST(QueueStatusIconTest, EachPendingStatusHasItsIcon) {
  EXPECT_EQ(QueueStatusIcon("RECIBIDA"), "confirm");
  EXPECT_EQ(QueueStatusIcon("EN PROCESO"), "history");
  EXPECT_EQ(QueueStatusIcon("ERROR_RED"), "warning");
  EXPECT_EQ(QueueStatusIcon("ERROR_ENVIO"), "warning");
  EXPECT_EQ(QueueStatusIcon("PENDIENTE"), "help");
}

TEST(ReceiptRulesTest, AnUnreachableAuthorityIsToldInSpanishWithTheTechnicalTextKeptForTheLog) {
  // The Network kind is given to the inner error, and the wrapper only adds context, so the rule
  // has to recognise the kind through the wrapping.
  const base::Error unreachable = base::Error::Wrap(
      base::Error("Could not resolve host: celcer.sri.gob.ec", base::ErrorKind::Network), "error de conexión SRI");
  struct Case {
    const char* what;
    bool credit_note;
    const char* shown;
  };
  const Case kCases[] = {
      {"an invoice", false,
       "no se pudo conectar con el SRI (sin internet o servicio no disponible). La venta quedó guardada y la factura "
       "se enviará de nuevo automáticamente."},
      {"a credit note", true,
       "no se pudo conectar con el SRI (sin internet o servicio no disponible). La anulación quedó guardada y la nota "
       "de crédito se enviará de nuevo automáticamente."},
  };
  for (const Case& c : kCases) {
    const base::Error shown = UnreachableAuthorityAsSpanish(unreachable, c.credit_note);
    EXPECT_EQ(shown.Message(), c.shown) << c.what;
    // Must be fatal, because the next line dereferences the cause. The original error stays
    // attached there, so the log can still show the technical text.
    ASSERT_NE(shown.Cause(), nullptr) << c.what;
    EXPECT_EQ(shown.Cause()->Message(), unreachable.Message()) << c.what;
  }
  // Gives the reason alone, without the promise of another sending that
  // UnreachableAuthorityAsSpanish adds.
  EXPECT_EQ(ReceiptFailureText(unreachable), "no se pudo conectar con el SRI (sin internet o servicio no disponible)");

  // The authority's own answers and local failures keep their text.
  for (const base::Error& other : {base::Error("SRI SOAP FAULT: Servicio no disponible"),
                                   base::Error("error técnico al firmar: contraseña incorrecta")}) {
    // Neither of these errors was given the Network kind, so both functions must hand the text
    // through unchanged, even where it speaks of an unavailable service.
    EXPECT_EQ(UnreachableAuthorityAsSpanish(other, false).Message(), other.Message());
    EXPECT_EQ(ReceiptFailureText(other), other.Message());
  }
}

}  // namespace
}  // namespace sorlen::ui::components::transaction
