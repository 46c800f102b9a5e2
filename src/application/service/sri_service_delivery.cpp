// The delivery workers and one delivery attempt of SriService.
#include <utility>

#include "application/service/private_temp_file.h"
#include "application/service/receipt_ride.h"
#include "application/service/ride_temp_files.h"
#include "application/service/sri_service.h"

namespace sorlen::application::service {

namespace {

// Delivers receipts by e-mail from a queue: a worker pops tasks until Pop yields nothing and gives
// a task up to kDeliveryAttempts attempts. An attempt draws the RIDE and writes the XML afresh, so
// no file passes from one attempt to the next. The workers share workers_mutex_, which guards
// abandoned_ and running_workers_, and workers_changed_, which wakes a worker waiting to retry and
// also announces that one has ended. Once abandoned_ is set, queued tasks are logged and dropped.
constexpr const char* kNoRecipient = "el cliente no tiene un correo electrónico registrado";

}  // namespace

void SriService::RunDeliveryWorker() {
  info_logger_->Printf("[SRI-WORKER] Iniciando worker de entrega de comprobantes...");
  while (auto task = task_queue_.Pop()) {
    // Checked for each task, so that after an abandoned close the queue still drains and every
    // undelivered key appears in the log.
    if (Abandoned()) {
      error_logger_->Printf("[SRI-WORKER] Entrega abandonada por el cierre del servicio: %s",
                            task->receipt->AccessKey);
      continue;
    }
    DeliverWithRetries(*task);
  }
  {
    // Lowered under the mutex, so a thread that tests the count under it and then waits on
    // workers_changed_ cannot miss the change.
    std::lock_guard lock(workers_mutex_);
    --running_workers_;
  }
  workers_changed_.notify_all();
}

void SriService::DeliverWithRetries(const DeliveryTask& task) {
  const std::string& key = task.receipt->AccessKey;
  info_logger_->Printf("[SRI-WORKER] Procesando entrega para clave: %s", key);
  for (int attempt = 1; attempt <= kDeliveryAttempts; ++attempt) {
    auto delivered = FinalizeAndEmail(task.ctx, *task.receipt);
    if (delivered) {
      info_logger_->Printf("[SRI-WORKER] Entrega exitosa: %s", key);
      return;
    }
    error_logger_->Printf("[SRI-WORKER] Intento %d fallido para %s: %s", attempt, key, base::LogText(delivered.error()));
    // Leaves before the wait: after the last failure no attempt follows it.
    if (attempt == kDeliveryAttempts) break;
    // 5 s after the first failure, twice that after the second.
    if (!WaitBeforeRetry(retry_wait_.load() * attempt)) {
      error_logger_->Printf("[SRI-WORKER] Entrega abandonada por el cierre del servicio: %s", key);
      return;
    }
  }
  error_logger_->Printf("[SRI-WORKER] ERROR CRÍTICO: Se agotaron los reintentos para %s", key);
}

bool SriService::WaitBeforeRetry(std::chrono::milliseconds wait) {
  std::unique_lock lock(workers_mutex_);
  // wait_for returns the predicate's value: true as soon as abandoned_ is set, false when the time
  // runs out. Negated, true means that the retry may go ahead. A wake-up caused by another
  // worker's end only tests the flag again.
  return !workers_changed_.wait_for(lock, wait, [this] { return abandoned_; });
}

bool SriService::Abandoned() {
  std::lock_guard lock(workers_mutex_);
  return abandoned_;
}

base::Status SriService::FinalizeAndEmail(const base::Context& ctx, const domain::ElectronicReceipt& receipt) {
  auto pdf_path = CreateRideTempFile(temp_dir_, receipt.AccessKey);
  if (!pdf_path) return base::Fail(std::move(pdf_path.error()));
  // Declared before the next step that can fail, so that every later return passes through its
  // destructor.
  const FileRemover remove_pdf(*pdf_path);

  auto issuer = ActiveIssuer(ctx);
  if (!issuer) return base::Fail(std::move(issuer.error()));

  // An unreadable document still yields a RIDE, drawn from an empty record.
  auto document = DecodeReceiptDocument(receipt);
  const ReceiptDocument drawn = document ? std::move(*document) : EmptyReceiptDocument(receipt);
  if (auto drawn_ok = DrawReceiptRide(ride_gen_, drawn, receipt, *issuer, *pdf_path); !drawn_ok) return drawn_ok;

  // The final consumer stands for anonymous sales: whatever its row holds, nobody is mailed.
  auto customer = uow_->TaxPayers().GetByID(ctx, receipt.TaxPayerID, {});
  // A failed lookup ends in the same message as a missing address, and the caller counts either as
  // a failed attempt.
  if (!customer || customer->Email.empty() || customer->IsConsumidorFinal()) return base::Fail(kNoRecipient);

  auto xml_path = WritePrivateTempFile(temp_dir_, "factura-", ".xml", receipt.XMLContent);
  if (!xml_path) return base::Fail(std::move(xml_path.error()));
  const FileRemover remove_xml(*xml_path);

  auto sent = mail_service_->SendReceipt(*issuer, customer->Email, receipt, xml_path->string(), pdf_path->string());
  if (!sent) return sent;

  // The e-mail went out: a failed flag write only makes "Enviar Email" offer it again.
  (void)uow_->ElectronicReceipts().UpdateEmailSent(ctx, receipt.AccessKey, true);
  return {};
}

}  // namespace sorlen::application::service
