// Receipts left pending by an emission, taken up again: one at a time from the voucher view,
// all of the last two days in the background, and their list for the receipt queue.
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "application/service/sri_answer_rules.h"
#include "application/service/sri_service.h"
#include "domain/codes.h"
#include "domain/invoice_bar.h"

namespace sorlen::application::service {

namespace {

// Brings pending receipts to a verdict by asking the authority, sending again, or both.
// SyncReceipt chooses by stored status: a received or in-process receipt is asked about first, a
// pending one or one with a network error is sent, while held invoices and attempts set aside are
// only asked about. SendAgain has to win the claim on the row before it sends. Results are written
// into the receipt passed by reference, which SyncPendingReceipts compares before and after to
// fill its counts. ProcessBackgroundSync lets callers that arrive together share one such pass.
constexpr const char* kReceiptChanged =
    "el comprobante de esta transacción fue cambiado desde otra estación: no se envía; revise su estado en el "
    "comprobante";

std::string ExceptionText(const std::exception_ptr& failure) {
  try {
    // An exception_ptr shows its content only when rethrown. The pointer must not be null, as
    // rethrowing a null one is undefined.
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "excepción desconocida";
  }
}

}  // namespace

// The receipt is input and result at once. An error does not mean that nothing changed: a refusal
// is recorded in the receipt and also returned as an error, so callers look at both.
base::Result<std::string> SriService::SyncReceipt(const base::Context& ctx, domain::ElectronicReceipt& receipt,
                                                  bool wait) {
  info_logger_->Printf("[SYNC] Iniciando sincronización para Clave: %s (Estado actual: %s)", receipt.AccessKey,
                       receipt.SRIStatus);
  // The same id that an emission locks, so a receipt in the middle of being sent is not asked
  // about or sent a second time. Finding it busy is no error: the status comes back as it was.
  const auto busy = busy_transactions_.TryLock(receipt.TransactionID);
  if (!busy) {
    info_logger_->Printf("[SYNC] Clave %s en proceso en otra tarea: se deja como está", receipt.AccessKey);
    return receipt.SRIStatus;
  }
  const auto is = [&](std::string_view status) { return receipt.SRIStatus == status; };
  const bool asks = is(domain::kStatusRecibida) || is(domain::kStatusEnProceso);
  const bool sends = is(domain::kStatusPendiente) || is(domain::kStatusErrorRed);
  // Any other status, authorized for instance, leaves nothing to ask or send.
  if (!asks && !sends) return receipt.SRIStatus;

  // The voucher hands over the receipt its transaction read carries, without the document.
  if (receipt.XMLContent.empty()) {
    auto full = uow_->ElectronicReceipts().GetByAccessKey(ctx, receipt.AccessKey, {});
    if (!full) return base::Fail(std::move(full.error()));
    receipt.XMLContent = std::move(full->XMLContent);
    // Taken along with the document because the branch below, which decides whether the receipt
    // may be sent, depends on it.
    receipt.SetAside = full->SetAside;
  }
  // Checked before every path that could send, since the transaction may have changed after its
  // receipt was stored.
  auto held = HeldInvoice(ctx, receipt);
  if (!held) return base::Fail(std::move(held.error()));
  if (*held != domain::InvoiceBar::kNone) return AskAboutHeldInvoice(receipt, wait, *held);
  // An attempt set aside beside the movement's receipt is only followed to its verdict.
  if (receipt.SetAside) {
    bool ignored_send_again = false;
    // The last argument turns delivery off, and the hint to send again is dropped, so this path
    // neither mails nor sends.
    return AskVerdict(receipt, wait, ignored_send_again, false);
  }
  if (asks) {
    bool send_again = false;
    // The flag stays false on an error and on any entry found, and the answer is then final. Only
    // an in-process receipt with an empty answer goes on to SendAgain; a received one is left to
    // wait.
    auto verdict = AskVerdict(receipt, wait, send_again);
    if (!send_again) return verdict;
  }
  return SendAgain(ctx, receipt);
}

base::Result<domain::InvoiceBar> SriService::HeldInvoice(const base::Context& ctx,
                                                         const domain::ElectronicReceipt& receipt) {
  auto transaction = uow_->Transactions().GetTransactionByID(ctx, receipt.TransactionID, {});
  if (!transaction) return base::Wrap(transaction.error(), "error obteniendo transacción");
  return domain::HeldReceiptBar(receipt.ReceiptType, *transaction);
}

base::Result<std::string> SriService::AskAboutHeldInvoice(domain::ElectronicReceipt& receipt, bool wait,
                                                          domain::InvoiceBar bar) {
  // Asking sends nothing. An earlier sending may have reached the authority; a verdict found is
  // recorded, so an authorized invoice of a voided sale shows and can be annulled by its credit
  // note. It is never e-mailed: the customer would take it for a valid invoice.
  info_logger_->Printf("[SYNC] Clave %s: %s", receipt.AccessKey, domain::HeldInvoiceReason(bar));
  bool ignored_send_again = false;
  auto verdict = AskVerdict(receipt, wait, ignored_send_again, false);
  if (!verdict) return verdict;
  // Still in flight after asking means that nothing was decided, so the person is told why the
  // invoice is held. A decided status is returned as it is.
  if (domain::IsInFlight(receipt.SRIStatus)) {
    return base::Fail(domain::HeldInvoiceReason(bar), base::ErrorKind::InvalidInput);
  }
  return verdict;
}

// Asks and records but sends nothing itself; send_again only tells the caller that sending is
// worth trying. A failed question, a refusal and a verdict that could not be recorded all come
// back as errors.
base::Result<std::string> SriService::AskVerdict(domain::ElectronicReceipt& receipt, bool wait, bool& send_again,
                                                 bool deliver) {
  if (wait) std::this_thread::sleep_for(AuthWaitTime());
  info_logger_->Printf("[SYNC] Consultando Autorización SRI para Clave: %s...", receipt.AccessKey);
  auto answer = SriClient()->AutorizarComprobante(receipt.AccessKey, static_cast<int>(receipt.Environment));
  if (!answer) {
    error_logger_->Printf("[SYNC] No se pudo consultar la autorización de %s: %s", receipt.AccessKey,
                          answer.error().Message());
    return base::Fail(std::move(answer.error()));
  }
  info_logger_->Printf("[SYNC] Resultados de Autorización encontrados: %d", answer->TotalComprobantes());

  // The count alone does not prove that the list has an entry, and front() on an empty one is
  // undefined.
  if (answer->TotalComprobantes() > 0 && !answer->Autorizaciones.empty()) {
    const auto& verdict = answer->Autorizaciones.front();
    const auto date = AuthorizationInstant(verdict);
    if (IsRefusedVerdict(verdict.Estado)) {
      const std::string message = RefusalMessage(verdict);
      // Whatever word the authority used for the refusal, the row gets kStatusRechazado, and the
      // same message is stored and returned.
      RecordStatus(receipt, std::string(domain::kStatusRechazado), message, date);
      return base::Fail(message);
    }
    if (verdict.Estado == domain::kStatusAutorizado) {
      if (auto recorded = ProcessSuccessfulAuthorization(receipt, verdict, date, deliver); !recorded) {
        return base::Fail(std::move(recorded.error()));
      }
    }
    // An entry neither refused nor authorized changes nothing here and leaves send_again false:
    // the authority has the document, so it is not sent twice.
    return receipt.SRIStatus;
  }
  // Nothing authorized yet: a receipt the authority reported as in processing may never have
  // been taken, so it is sent again.
  send_again = receipt.SRIStatus == domain::kStatusEnProceso;
  return receipt.SRIStatus;
}

base::Result<std::string> SriService::SendAgain(const base::Context& ctx, domain::ElectronicReceipt& receipt) {
  // Nothing is sent without the claim, so two stations cannot both send on the strength of an old
  // read. When it is denied, an empty stored means that the movement now has another receipt;
  // otherwise stored is the row as it stands.
  auto claim = ClaimSending(ctx, receipt);
  if (!claim) return base::Fail(std::move(claim.error()));
  if (!claim->claimed) {
    if (!claim->stored) {
      info_logger_->Printf("[SYNC] Clave %s: la transacción ya tiene otro comprobante; no se envía",
                           receipt.AccessKey);
      return base::Fail(kReceiptChanged, base::ErrorKind::InvalidInput);
    }
    info_logger_->Printf("[SYNC] Clave %s cambió a %s desde otra estación o no puede enviarse: no se envía",
                         receipt.AccessKey, claim->stored->SRIStatus);
    // Brings the caller's copy up to the stored row, so the background pass counts a status
    // changed elsewhere as changed.
    receipt.SRIStatus = claim->stored->SRIStatus;
    receipt.SRIMessage = claim->stored->SRIMessage;
    receipt.AuthorizationDate = claim->stored->AuthorizationDate;
    return receipt.SRIStatus;
  }
  auto answer = SriClient()->EnviarComprobante(receipt.XMLContent, static_cast<int>(receipt.Environment));
  // The authorization date stays as stored: sending again decides no verdict.
  const auto date = receipt.AuthorizationDate;
  if (!answer) {
    error_logger_->Printf("[SYNC] No se pudo enviar el comprobante %s al SRI: %s", receipt.AccessKey,
                          answer.error().Message());
    // A network error is one of the statuses that SyncReceipt sends, so a later pass tries again.
    RecordStatus(receipt, std::string(domain::kStatusErrorRed), answer.error().Message(), date);
    return base::Fail(std::move(answer.error()));
  }
  const auto outcome = ResendReception(*answer);
  if (outcome.Status) RecordStatus(receipt, *outcome.Status, outcome.Message, date);
  if (outcome.Refusal) return base::Fail(*outcome.Refusal);
  return receipt.SRIStatus;
}

base::Result<domain::ReceiptSyncSummary> SriService::ProcessBackgroundSync(const base::Context& ctx) {
  // A caller that arrives during a pass waits for its result instead of asking the authority about
  // the same keys again. The lambdas are, in order, the pass itself, the notice that one is
  // running, the answer when the wait runs out, and the answer when the pass threw.
  auto received = background_sync_.Run(
      ctx, [&] { return SyncPendingReceipts(ctx); },
      [&] { info_logger_->Printf("[SYNC] Ya hay una sincronización en curso: se espera su resultado"); },
      []() -> base::Result<domain::ReceiptSyncSummary> {
        return base::Fail("ya hay una sincronización en curso; intente de nuevo en unos momentos",
                          base::ErrorKind::DeadlineExceeded);
      },
      [&](const std::exception_ptr& cause) -> base::Result<domain::ReceiptSyncSummary> {
        error_logger_->Printf("[SYNC] La sincronización terminó con una excepción: %s", ExceptionText(cause));
        return base::Fail("la sincronización falló; inténtelo de nuevo");
      });
  // Marks counts that come from another caller's pass; an error carries no summary to mark.
  if (received.outcome && received.shared) received.outcome->Shared = true;
  return std::move(received.outcome);
}

// One receipt's failure is counted and the loop goes on; only a failure to read the list ends the
// pass with an error.
base::Result<domain::ReceiptSyncSummary> SriService::SyncPendingReceipts(const base::Context& ctx) {
  auto pending = uow_->ElectronicReceipts().FindPendingReceipts(ctx);
  if (!pending) return base::Fail(std::move(pending.error()));

  domain::ReceiptSyncSummary summary;
  const auto left_pending = [&](const std::string& key, const base::Error& error) {
    error_logger_->Printf("[SYNC] Clave %s sin sincronizar: %s", key, error.Message());
    // Only network errors count as Unreachable. If time runs out after 4 of 10 receipts, the other
    // 6 are logged and added to Failed.
    ++(error.Is(base::ErrorKind::Network) ? summary.Unreachable : summary.Failed);
  };
  for (const auto& entry : *pending) {
    if (ctx.Done()) {  // every further read would fail the same way
      left_pending(entry.AccessKey, base::Error("tiempo de sincronización agotado", base::ErrorKind::DeadlineExceeded));
      continue;
    }
    auto receipt = uow_->ElectronicReceipts().GetByAccessKey(ctx, entry.AccessKey, {});
    if (!receipt) {
      left_pending(entry.AccessKey, receipt.error());
      continue;
    }
    // Kept aside because SyncReceipt overwrites the status in place.
    const std::string before = receipt->SRIStatus;
    auto status = SyncReceipt(ctx, *receipt, false);
    // Counted whether or not the call succeeded. A receipt that goes from received to refused
    // returns an error and adds one to Changed and one to Refused, none to Failed.
    if (receipt->SRIStatus != before) ++summary.Changed;
    if (status && *status == domain::kStatusAutorizado && before != domain::kStatusAutorizado) ++summary.Authorized;
    // The counts overlap: a receipt sent again whose status moved but is still in flight is both
    // Changed and Undecided, so they need not add up to the length of the list.
    if (status && domain::IsInFlight(receipt->SRIStatus)) ++summary.Undecided;
    // A refusal is the authority's verdict, not a failure to reach it.
    if (!status && domain::IsRefusedStatus(receipt->SRIStatus)) {
      ++summary.Refused;
    } else if (!status) {
      left_pending(entry.AccessKey, status.error());
    }
  }
  return summary;
}

base::Result<std::vector<domain::ReceiptSummary>> SriService::GetPendingQueue(const base::Context& ctx) {
  // The same query that feeds the background pass, so the queue lists what a pass started now
  // would take up.
  return uow_->ElectronicReceipts().FindPendingReceipts(ctx);
}

}  // namespace sorlen::application::service
