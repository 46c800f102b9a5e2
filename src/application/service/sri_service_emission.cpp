// The steps that the invoice and the credit-note emissions share: numbering, signing, storing
// the receipt row, sending and following the verdict.
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "application/service/receipt_numbering.h"
#include "application/service/sri_answer_rules.h"
#include "application/service/sri_service.h"
#include "domain/codes.h"
#include "sri/access_key.h"
#include "sri/signing_certificate.h"

namespace sorlen::application::service {

namespace {

// Takes a receipt of either kind from the choice of its number to the authority's verdict.
// PlanNumber decides before any lock whether a key is kept, drawn anew or already authorized, and
// OpenSigner proves the certificate usable. StoreUnderLock then checks that the plan still holds
// and draws, builds, signs and stores in one transaction. SendAndFollow runs on the stored row, so
// a sending that fails leaves a receipt that the synchronisation can take up again.
constexpr const char* kNoActiveIssuer = "no hay un emisor activo configurado";

std::string_view ReceiptType(bool credit_note) {
  return credit_note ? domain::kReceiptTypeCreditNote : domain::kReceiptTypeInvoice;
}

std::string TrimSpace(const std::string& text) {
  constexpr const char* kSpace = " \t\r\n\f\v";
  const auto first = text.find_first_not_of(kSpace);
  // Empty or blank text has no first character to keep; without this return, substr would throw on
  // npos.
  if (first == std::string::npos) return {};
  // For two spaces, "ab" and a line break, first is 2 and last is 3, so 3 - 2 + 1 = 2 characters
  // remain.
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Whether the receipt stored now is the one read before the lock: same row, key, status, last
// sending and last change.
bool SameReceipt(const std::optional<domain::ElectronicReceipt>& seen,
                 const std::optional<domain::ElectronicReceipt>& stored) {
  // With a side missing, the two match only if both are: a receipt that appeared or vanished since
  // the first read counts as a change.
  if (!seen || !stored) return !seen && !stored;
  // Key and status alone would not do: a receipt sent again from another station can be pending
  // under the same key before and after, and only the two times give it away.
  return seen->ID == stored->ID && seen->AccessKey == stored->AccessKey && seen->SRIStatus == stored->SRIStatus &&
         seen->LastSentAt == stored->LastSentAt && seen->UpdatedAt == stored->UpdatedAt;
}

}  // namespace

std::string SriService::ChangedMeanwhile(DocumentKind kind) {
  return kind == DocumentKind::kCreditNote
             ? "la nota de crédito de esta anulación fue emitida o cambiada desde otra estación mientras se "
               "preparaba esta emisión; revise su estado en el comprobante antes de intentarlo de nuevo"
             : "la factura electrónica de esta venta fue emitida o cambiada desde otra estación mientras se "
               "preparaba esta emisión; revise su estado en el comprobante antes de intentarlo de nuevo";
}

// Starts from the background context and not from the caller's, so a write made with it still goes
// through after the caller's own time has run out. The timeout keeps that write from hanging.
base::Context SriService::AnswerContext() { return base::Context::Background().WithTimeout(kAnswerWriteTimeout); }

base::Result<domain::Issuer> SriService::EmittingIssuer(const base::Context& ctx) {
  auto issuer = ActiveIssuer(ctx);
  if (!issuer) return base::Fail(base::Error::WrapAs(std::move(issuer.error()), kNoActiveIssuer));
  return issuer;
}

// Works on the receipt as read before the lock, so the plan is provisional: StoreUnderLock drops
// it if the stored receipt is no longer the same.
base::Result<SriService::NumberPlan> SriService::PlanNumber(const std::optional<domain::ElectronicReceipt>& receipt,
                                                            const domain::Issuer& issuer, DocumentKind kind,
                                                            base::Timestamp now) {
  const bool credit_note = kind == DocumentKind::kCreditNote;
  switch (DecideNumbering(receipt, issuer, ReceiptType(credit_note), now)) {
    case Numbering::kNewNumber:
      // A default plan asks for a draw; key and sequential stay empty until StoreUnderLock fills
      // them in.
      return NumberPlan{};
    case Numbering::kRunning:
      return base::Fail(credit_note ? "ya hay una emisión en curso para esta nota de crédito"
                                    : "ya hay una emisión en curso para esta transacción. Espere unos segundos");
    case Numbering::kAuthorized:
      info_logger_->Printf("El comprobante %s ya está autorizado: no se emite de nuevo", receipt->AccessKey);
      return NumberPlan{.draw = false, .authorized = true, .access_key = receipt->AccessKey, .sequential = {}};
    case Numbering::kKeepKey:
      // The sequential is taken out of the kept key, so the rebuilt document carries the number
      // that its key encodes.
      return NumberPlan{.draw = false,
                        .access_key = receipt->AccessKey,
                        .sequential = sri::SplitAccessKey(receipt->AccessKey)->Sequential};
    case Numbering::kAskAuthority:
      return AskAboutStuckKey(*receipt, issuer, kind);
  }
  return NumberPlan{};
}

// Asks the authority before a key is given up, and ends in one of three plans: keep the key, draw
// a new one, or treat the receipt as authorized. A key that does not fit the issuer as now
// configured is never kept, but it can still turn out to be authorized.
base::Result<SriService::NumberPlan> SriService::AskAboutStuckKey(domain::ElectronicReceipt receipt,
                                                                  const domain::Issuer& issuer, DocumentKind kind) {
  const std::string& key = receipt.AccessKey;
  const bool fits = KeyFitsIssuer(key, issuer, ReceiptType(kind == DocumentKind::kCreditNote));
  // The split result is read only for a key that fits. Otherwise the sequential stays empty, and
  // each return below that uses this plan has made sure of fits first.
  const NumberPlan keep{
      .draw = false, .access_key = key, .sequential = fits ? sri::SplitAccessKey(key)->Sequential : std::string()};
  auto answer = SriClient()->AutorizarComprobante(key, static_cast<int>(receipt.Environment));
  if (!answer) {
    // Nobody can say the old key is unknown: giving it up could issue the sale twice.
    error_logger_->Printf("No se pudo consultar el comprobante %s en el SRI antes de renumerarlo: %s", key,
                          answer.error().Message());
    return fits ? keep : NumberPlan{};
  }
  if (answer->Autorizaciones.empty()) {
    // The authority answers a key it has received but not yet processed with an empty list
    // too: only a receipt it never accepted is unknown to it.
    if (receipt.SRIStatus == domain::kStatusRecibida || receipt.SRIStatus == domain::kStatusEnProceso) {
      info_logger_->Printf("El SRI recibió el comprobante %s y aún no lo procesa: se conserva su clave", key);
      return fits ? keep : NumberPlan{};
    }
    // The stored status decides what an empty list means. For a receipt at kStatusErrorRed, whose
    // sending failed, it leads here and to a new number; for one at kStatusRecibida the same list
    // keeps a fitting key.
    info_logger_->Printf("El SRI no conoce el comprobante %s: se le asigna un nuevo número", key);
    return NumberPlan{};
  }
  const auto& verdict = answer->Autorizaciones.front();
  // Has to be tested before fits: an authorized key that no longer fits the issuer is still an
  // issued document, and the other order would give the same movement a second number.
  if (verdict.Estado == domain::kStatusAutorizado) {
    info_logger_->Printf("El comprobante %s ya fue autorizado por el SRI: se registra la autorización", key);
    // The emission stops at an authorized plan and stores nothing more, so this is where the
    // authorization gets written; a failure has to surface as an error.
    if (auto recorded = ProcessSuccessfulAuthorization(receipt, verdict, AuthorizationInstant(verdict)); !recorded) {
      return base::Fail(std::move(recorded.error()));
    }
    return NumberPlan{.draw = false, .authorized = true, .access_key = key, .sequential = {}};
  }
  // A refused receipt gives up its number, and so does one whose key does not fit the issuer,
  // whatever state the authority reports.
  if (IsRefusedVerdict(verdict.Estado) || !fits) return NumberPlan{};
  info_logger_->Printf("El SRI tiene el comprobante %s en estado %s: se conserva su clave", key, verdict.Estado);
  return keep;
}

base::Error SriService::SigningFailure(base::Error failure) const {
  // The person reads the Spanish line; the library's words go here.
  error_logger_->Printf("No se pudo firmar el comprobante: %s", base::LogText(failure));
  // The person mends a certificate problem (another file, another password): it is told as it is.
  if (sri::IsCertificateProblem(failure)) return failure;
  return base::Error::Wrap(std::move(failure), "error técnico al firmar");
}

// The caller owns the signer and has to keep it alive until StoreUnderLock returns, which signs
// with it inside the transaction.
base::Result<std::unique_ptr<domain::DocumentSigner>> SriService::OpenSigner(const domain::Issuer& issuer,
                                                                             const std::string& signature_password) {
  auto signer = MakeSigner(issuer.SignaturePath, signature_password);
  if (auto usable = signer->CheckCertificate(); !usable) return base::Fail(SigningFailure(std::move(usable.error())));
  return signer;
}

base::Result<std::string> SriService::SignDocument(DocumentKind kind, domain::DocumentSigner& signer,
                                                   const std::string& document) {
  auto signed_document = kind == DocumentKind::kCreditNote
                             ? signer.SignCreditNote(document, domain::HashAlgorithm::Sha1)
                             : signer.Sign(document, domain::HashAlgorithm::Sha1);
  if (!signed_document) return base::Fail(SigningFailure(std::move(signed_document.error())));
  // Only whitespace around the document is cut. What lies between stays byte for byte as signed,
  // and the signature depends on that.
  return TrimSpace(*signed_document);
}

// The order inside the transaction matters: lock, read the source, compare the receipt, then draw,
// build, sign and store. Signing follows the draw because the signed document contains the key.
// The result is either the row just stored as pending or one that another station got authorized,
// so callers test its status before they send.
base::Result<domain::ElectronicReceipt> SriService::StoreUnderLock(const base::Context& ctx,
                                                                   const LockedEmission& emission,
                                                                   const domain::Issuer& issuer,
                                                                   domain::DocumentSigner& signer, base::Timestamp now) {
  const std::string_view type = ReceiptType(emission.kind == DocumentKind::kCreditNote);
  // The series' first number: its point is created apart, where a race to create it cannot
  // undo this emission.
  if (emission.plan.draw) {
    if (auto point = EnsureEmissionPoint(*uow_, ctx, issuer, type); !point) return base::Fail(std::move(point.error()));
  }
  const bool credit_note = emission.kind == DocumentKind::kCreditNote;
  return uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<domain::ElectronicReceipt> {
    if (auto locked = LockEmissionRows(ctx, unit, emission); !locked) return base::Fail(std::move(locked.error()));
    // Read again under the locks instead of taken from the caller, because the sale may have been
    // edited since the first read.
    auto source = credit_note ? PrepareCreditNote(ctx, unit, emission, now) : PrepareInvoice(ctx, unit, emission);
    if (!source) return base::Fail(std::move(source.error()));
    auto stored = unit.ElectronicReceipts().GetLatestByTransactionID(ctx, emission.movement_id);
    if (!stored) return base::Wrap(stored.error(), "error obteniendo el comprobante");
    if (!SameReceipt(emission.seen, *stored)) {
      // Another station finished the same work, which is a success and not a conflict. Any other
      // difference, such as a receipt just stored there as pending, stops the emission: the plan
      // was made for a receipt that no longer stands.
      if (*stored && (*stored)->SRIStatus == domain::kStatusAutorizado) {
        info_logger_->Printf("El comprobante %s fue autorizado desde otra estación: no se emite de nuevo",
                             (*stored)->AccessKey);
        return **stored;
      }
      return base::Fail(ChangedMeanwhile(emission.kind), base::ErrorKind::InvalidInput);
    }
    // The emission is const, so a drawn key and sequential go into a copy of its plan.
    NumberPlan plan = emission.plan;
    if (plan.draw) {
      // The source's date enters the key here, which is one reason why the source is prepared
      // before the draw.
      auto number = DrawNewNumber(unit, ctx, issuer, source->key_date, type);
      if (!number) return base::Fail(std::move(number.error()));
      plan.sequential = std::move(number->sequential);
      plan.access_key = std::move(number->access_key);
    }
    // BuildInvoice takes the source over because it changes the sale's customer in it, so source
    // must not be used after this point.
    auto draft = credit_note ? BuildCreditNote(ctx, unit, *source, emission, issuer, plan)
                             : BuildInvoice(ctx, unit, std::move(*source), issuer, plan);
    if (!draft) return base::Fail(std::move(draft.error()));
    auto signed_document = SignDocument(emission.kind, signer, draft->document);
    if (!signed_document) return base::Fail(std::move(signed_document.error()));

    domain::ElectronicReceipt fresh;
    fresh.TransactionID = emission.movement_id;
    fresh.IssuerID = issuer.ID;
    fresh.TaxPayerID = draft->customer_id;
    fresh.AccessKey = plan.access_key;
    fresh.ReceiptType = std::string(type);
    fresh.XMLContent = std::move(*signed_document);
    fresh.Environment = issuer.Environment;
    // An invoice's receipt names the customer invoiced; a credit note's keeps the sale's.
    return StoreReceipt(unit, ctx, *stored, std::move(fresh), now, !credit_note);
  });
}

// Creates the movement's row or rewrites the one read under the lock. Either way the row is
// pending again before anything is sent, so an emission cut short afterwards leaves a receipt that
// the synchronisation knows to send.
base::Result<domain::ElectronicReceipt> SriService::StoreReceipt(
    domain::UnitOfWork& unit, const base::Context& ctx, const std::optional<domain::ElectronicReceipt>& existing,
    domain::ElectronicReceipt fresh, base::Timestamp now, bool take_customer) {
  fresh.SRIStatus = std::string(domain::kStatusPendiente);
  if (!existing) {
    if (auto created = unit.ElectronicReceipts().Create(ctx, fresh); !created) {
      // The database keeps one receipt per movement: another one got there first.
      if (created.error().Is(base::ErrorKind::UniqueViolation)) {
        const auto kind = fresh.ReceiptType == domain::kReceiptTypeCreditNote ? DocumentKind::kCreditNote
                                                                              : DocumentKind::kInvoice;
        // Reported with the same words and kind as a change noticed under the lock, since to the
        // person both are the same event.
        return base::Fail(base::Error::WrapAs(std::move(created.error()), ChangedMeanwhile(kind),
                                              base::ErrorKind::InvalidInput));
      }
      return base::Fail(std::move(created.error()));
    }
    return fresh;
  }
  // One row per transaction, rewritten in place; a new key restarts both windows, a kept one
  // is sent again now.
  domain::ElectronicReceipt receipt = *existing;
  // Take a receipt created at 10:00 and rewritten at 10:20. Under a new key, CreatedAt becomes
  // 10:20 and LastSentAt is emptied; under the kept key, CreatedAt stays 10:00 and LastSentAt
  // becomes 10:20.
  if (receipt.AccessKey != fresh.AccessKey) {
    receipt.CreatedAt = now;
    receipt.LastSentAt.reset();
  } else {
    receipt.LastSentAt = now;
  }
  // Fields not assigned from here on, the row's ID among them, keep their stored values.
  receipt.AccessKey = fresh.AccessKey;
  receipt.XMLContent = fresh.XMLContent;
  receipt.SRIStatus = fresh.SRIStatus;
  // The old message explained the earlier attempt's status; left in place, it would contradict the
  // pending one.
  receipt.SRIMessage.clear();
  receipt.Environment = fresh.Environment;
  if (take_customer) receipt.TaxPayerID = fresh.TaxPayerID;
  receipt.UpdatedAt = now;
  if (auto updated = unit.ElectronicReceipts().Update(ctx, receipt); !updated) {
    return base::Wrap(updated.error(), "error al actualizar recibo existente");
  }
  return receipt;
}

// An error means that the sending failed or the reception refused the document. A verdict that is
// missing or negative still returns success, so the receipt's status, not this result, tells
// whether it was authorized.
base::Status SriService::SendAndFollow(domain::ElectronicReceipt& receipt, DocumentKind kind) {
  const bool credit_note = kind == DocumentKind::kCreditNote;
  const auto client = SriClient();
  const int environment = static_cast<int>(receipt.Environment);

  auto reception = client->EnviarComprobante(receipt.XMLContent, environment);
  if (!reception) {
    error_logger_->Printf("No se pudo enviar el comprobante %s al SRI: %s", receipt.AccessKey,
                          reception.error().Message());
    // Recorded before the error is returned: SyncReceipt sends a receipt with this status again.
    RecordStatus(receipt, std::string(domain::kStatusErrorRed), reception.error().Message(), std::nullopt);
    return base::Fail(std::move(reception.error()));
  }
  const auto outcome = credit_note ? CreditNoteReception(*reception) : InvoiceReception(*reception);
  // Stored before the refusal below returns, so that the row keeps the outcome and its message.
  if (outcome.Status) RecordStatus(receipt, *outcome.Status, outcome.Message, std::nullopt);
  if (outcome.Refusal) return base::Fail(*outcome.Refusal);

  // The authority answers with an empty list until it has processed a receipt, so asking at once
  // could easily find nothing. The calling thread blocks here while its transaction is still
  // marked busy.
  std::this_thread::sleep_for(AuthWaitTime());
  auto answer = client->AutorizarComprobante(receipt.AccessKey, environment);
  // No verdict yet: the synchronisation asks again later.
  if (!answer || answer->Autorizaciones.empty()) return {};
  const auto& verdict = answer->Autorizaciones.front();
  const auto date = AuthorizationInstant(verdict);
  if (verdict.Estado != domain::kStatusAutorizado) {
    RecordStatus(receipt, verdict.Estado, credit_note ? "Procesado" : "No autorizado", date);
  } else if (auto recorded = ProcessSuccessfulAuthorization(receipt, verdict, date); !recorded) {
    // Only logged: the authority has already authorized the document, and an error here would tell
    // the person that the emission failed.
    error_logger_->Printf("No se pudo registrar la autorización de %s: %s", receipt.AccessKey,
                          recorded.error().Message());
  }
  return {};
}

}  // namespace sorlen::application::service
