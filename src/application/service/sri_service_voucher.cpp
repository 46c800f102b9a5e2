// What the voucher view asks of SriService: a RIDE to view or save, and an e-mail resend.
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "application/service/private_temp_file.h"
#include "application/service/receipt_ride.h"
#include "application/service/ride_temp_files.h"
#include "application/service/sri_service.h"
#include "domain/codes.h"
#include "domain/invoice_bar.h"

namespace sorlen::application::service {

namespace {

// The outcome of work on another task, or the end of the caller's context, whichever first.
struct PendingOutcome {
  std::mutex mutex;
  std::condition_variable changed;
  std::optional<base::Status> status;
  bool caller_gone = false;
};

// Waits until the other task stores its status or the caller's context ends; the status wins when
// both have happened. The conditions are tested again after each wake-up, so a spurious one only
// loops.
base::Status AwaitOutcome(const base::Context& ctx, PendingOutcome& outcome) {
  // Setting the flag under the mutex keeps a cancel that lands between the loop's test and its
  // wait from being lost. The lock below is declared after this registration, so the mutex is
  // released before the registration is destroyed.
  const auto registration = ctx.OnCancel([&outcome] {
    {
      std::lock_guard lock(outcome.mutex);
      outcome.caller_gone = true;
    }
    outcome.changed.notify_all();
  });
  std::unique_lock lock(outcome.mutex);
  while (!outcome.status && !outcome.caller_gone && !ctx.Done()) {
    // With a deadline the sleep lasts no longer than the time left, and then ctx.Done() is asked
    // again; without one, the wait relies on a notify.
    if (const auto left = ctx.Remaining()) {
      outcome.changed.wait_for(lock, *left);
    } else {
      outcome.changed.wait(lock);
    }
  }
  if (outcome.status) return std::move(*outcome.status);
  return ctx.Check();
}

}  // namespace

base::Result<std::filesystem::path> SriService::GenerateRide(const base::Context& ctx, std::int64_t transaction_id) {
  auto transaction = uow_->Transactions().GetTransactionByID(
      ctx, transaction_id, domain::ApplyOptions<domain::TransactionOptions>({domain::WithElectronicReceipt}));
  if (!transaction) return base::Wrap(transaction.error(), "error obteniendo transacción");
  if (!transaction->ElectronicReceipt) return base::Fail("esta transacción no tiene factura electrónica asociada");
  domain::ElectronicReceipt receipt = std::move(*transaction->ElectronicReceipt);

  auto issuer = ActiveIssuer(ctx);
  if (!issuer) return base::Wrap(issuer.error(), "error obteniendo emisor");

  // A receipt that came without its XML is replaced whole, not just in that field, by the record
  // stored under its access key.
  if (receipt.XMLContent.empty()) {
    auto full = uow_->ElectronicReceipts().GetByAccessKey(ctx, receipt.AccessKey, {});
    if (!full && base::IsNoRows(full.error())) {
      return base::Fail(base::Error::WrapAs(full.error(), "el recibo electrónico no se encontró en la base de datos"));
    }
    if (!full) return base::Wrap(full.error(), "error recuperando contenido XML");
    receipt = std::move(*full);
  }

  auto pdf_path = CreateRideTempFile(temp_dir_, receipt.AccessKey);
  if (!pdf_path) return base::Wrap(pdf_path.error(), "error creando archivo temporal");
  // From here a failed decode or drawing returns through this guard, which removes the file.
  // Keep() has to run before the successful return, or the caller would receive the path of a
  // removed file.
  FileRemover remove_on_failure(*pdf_path);

  auto document = DecodeReceiptDocument(receipt);
  if (!document) return base::Fail(std::move(document.error()));
  if (auto drawn = DrawReceiptRide(ride_gen_, *document, receipt, *issuer, *pdf_path); !drawn) {
    return base::Wrap(drawn.error(), "error generando PDF");
  }
  remove_on_failure.Keep();
  return std::move(*pdf_path);
}

base::Status SriService::ResendEmail(const base::Context& ctx, std::int64_t transaction_id) {
  auto transaction = uow_->Transactions().GetTransactionByID(ctx, transaction_id, {});
  if (!transaction) return base::Fail(std::move(transaction.error()));
  if (!transaction->ElectronicReceipt) return base::Fail("no receipt found");
  domain::ElectronicReceipt receipt = std::move(*transaction->ElectronicReceipt);

  // Transaction reads carry the receipt without its document, which the e-mail attaches.
  if (receipt.XMLContent.empty()) {
    // Issuer and taxpayer are asked for as well, because this record replaces the transaction's
    // receipt and goes to FinalizeAndEmail as it is.
    auto full = uow_->ElectronicReceipts().GetByAccessKey(
        ctx, receipt.AccessKey,
        domain::ApplyOptions<domain::ElectronicReceiptOptions>({domain::WithReceiptIssuer, domain::WithReceiptTaxPayer}));
    if (!full) return base::Fail(std::move(full.error()));
    receipt = std::move(*full);
  }
  // Tested after the reload, so the status of the fuller record is the one that counts.
  if (receipt.SRIStatus != domain::kStatusAutorizado) return base::Fail("only authorized receipts can be resent");
  // A cancelled sale's invoice, authorized or not, is never sent to its customer.
  if (const auto bar = domain::HeldReceiptBar(receipt.ReceiptType, *transaction); bar != domain::InvoiceBar::kNone) {
    return base::Fail(bar == domain::InvoiceBar::kVoidedSale
                          ? "la venta está anulada: su factura no se envía al cliente; anúlela en el SRI con su Nota "
                            "de Crédito"
                          : "esta transacción no es una venta: su factura no se envía al cliente",
                      base::ErrorKind::InvalidInput);
  }

  // One attempt on its own task: a caller that gives up does not cut the e-mail short.
  auto outcome = std::make_shared<PendingOutcome>();
  // The task owns what it uses: the service through shared_from_this, its own receipt and a share
  // of the outcome. It must not hold ctx or a local by reference, since ResendEmail can return
  // while the e-mail is still going out.
  std::thread([self = shared_from_this(), receipt = std::move(receipt), outcome] {
    auto status = self->FinalizeAndEmail(base::Context::Background(), receipt);
    // Logged before the status is handed over, because a caller that has already left will not
    // read it.
    if (!status) {
      self->error_logger_->Printf("[SRI] No se pudo reenviar el correo de %s: %s", receipt.AccessKey,
                                  base::LogText(status.error()));
    }
    {
      std::lock_guard lock(outcome->mutex);
      outcome->status = std::move(status);
    }
    outcome->changed.notify_all();
  }).detach();
  // If ctx ends first, the caller gets the context's error while the task runs on, so that error
  // does not mean the e-mail failed.
  return AwaitOutcome(ctx, *outcome);
}

}  // namespace sorlen::application::service
