/*
 * Sets up the service, feeds its delivery queue and shuts it down. NewSriService constructs the
 * object and then starts detached workers plus one clean-up pass; QueueDelivery hands receipts to
 * the workers, and Close shuts the queue before waiting a limited time for them. workers_mutex_
 * guards the worker count and the abandoned flag, while settings_mutex_ guards the client and the
 * signer factory, which can be replaced while the service runs.
 */
#include "application/service/sri_service.h"

#include <system_error>
#include <thread>
#include <utility>

#include "application/service/ride_temp_files.h"
#include "base/clock.h"
#include "sri/document_signer.h"

namespace sorlen::application::service {

namespace {

std::filesystem::path SystemTempDir() {
  // The error_code overload does not throw, so a temporary folder that is missing leads to "/tmp"
  // instead of failing the construction.
  std::error_code error;
  auto dir = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path("/tmp") : dir;
}

}  // namespace

SriService::SriService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<sri::Client> sri_client,
                       std::shared_ptr<domain::MailService> mail_service,
                       std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger,
                       SriServiceOptions options)
    : uow_(std::move(uow)),
      mail_service_(std::move(mail_service)),
      info_logger_(std::move(info_logger)),
      error_logger_(std::move(error_logger)),
      temp_dir_(options.TempDir.empty() ? SystemTempDir() : std::move(options.TempDir)),
      sri_client_(std::move(sri_client)),
      signer_factory_([](const std::string& certificate_path, const std::string& password) {
        return sri::NewDocumentSigner(certificate_path, password);
      }) {}

std::shared_ptr<SriService> NewSriService(std::shared_ptr<domain::UnitOfWork> uow,
                                          std::shared_ptr<sri::Client> sri_client,
                                          std::shared_ptr<domain::MailService> mail_service,
                                          std::shared_ptr<logging::Logger> info_logger,
                                          std::shared_ptr<logging::Logger> error_logger, SriServiceOptions options) {
  // The constructor is private, so make_shared cannot reach it; this function is a friend. Start
  // has to come after the shared_ptr exists, because shared_from_this throws while nothing owns
  // the object.
  std::shared_ptr<SriService> service(new SriService(std::move(uow), std::move(sri_client), std::move(mail_service),
                                                     std::move(info_logger), std::move(error_logger),
                                                     std::move(options)));
  service->Start();
  return service;
}

void SriService::Start() {
  {
    std::lock_guard lock(workers_mutex_);
    // Set to the full count before any thread exists, so a Close that comes early cannot read 0
    // and report the workers as stopped.
    running_workers_ = kWorkerCount;
  }
  // Detached: Close may stop waiting for them, and each keeps the service alive itself.
  for (int i = 0; i < kWorkerCount; ++i) {
    std::thread([self = shared_from_this()] { self->RunDeliveryWorker(); }).detach();
  }
  // The pass captures a copy of the folder and not the service. It has its own thread so that a
  // slow folder does not hold up the start.
  std::thread([dir = temp_dir_] { RemoveOldRideFiles(dir, base::Now()); }).detach();
}

bool SriService::QueueDelivery(const domain::ElectronicReceipt& receipt) {
  // The receipt is copied, so the caller may go on changing its own. The background context keeps
  // the delivery independent of the caller's cancellation.
  DeliveryTask task{std::make_shared<const domain::ElectronicReceipt>(receipt), base::Context::Background()};
  switch (task_queue_.TryPush(std::move(task))) {
    case DeliveryQueue::Offer::kQueued:
      return true;
    case DeliveryQueue::Offer::kFull:
      error_logger_->Printf("[SRI-WORKER] Cola de entrega llena: se descarta la entrega de %s", receipt.AccessKey);
      return false;
    case DeliveryQueue::Offer::kClosed:
      info_logger_->Printf("[SRI-WORKER] Servicio cerrado: no se encola la entrega de %s", receipt.AccessKey);
      return false;
  }
  return false;
}

void SriService::Close() {
  info_logger_->Printf("[SRI-WORKER] Solicitando cierre seguro del worker...");
  // The queue closes before the wait; otherwise new deliveries could keep arriving while the
  // workers are meant to finish.
  task_queue_.Close();
  bool stopped = false;
  {
    std::unique_lock lock(workers_mutex_);
    // Returns the predicate's last value: true at once when the count is already 0, false only
    // when workers remain after kCloseWait. The flag is set under the same lock, so the count
    // cannot change between the check and the flag.
    stopped = workers_changed_.wait_for(lock, kCloseWait, [this] { return running_workers_ == 0; });
    // Shutdown goes on without them: a sleeping worker wakes and starts nothing new.
    if (!stopped) abandoned_ = true;
  }
  if (stopped) {
    info_logger_->Printf("[SRI-WORKER] Worker detenido completamente.");
    return;
  }
  // Comes after abandoned_ is set, so a worker woken by it finds the flag. All are notified
  // because several may be waiting.
  workers_changed_.notify_all();
  info_logger_->Printf("[SRI-WORKER] ADVERTENCIA: Timeout esperando al worker. Forzando cierre.");
}

void SriService::SetDurations(std::chrono::milliseconds auth_wait, std::chrono::milliseconds retry_wait) {
  // Each value is atomic by itself, but the pair is not: a reader in between can see the new first
  // wait with the old second one.
  auth_wait_.store(auth_wait);
  retry_wait_.store(retry_wait);
}

void SriService::SetSignerFactory(SignerFactory factory) {
  std::lock_guard lock(settings_mutex_);
  signer_factory_ = std::move(factory);
}

void SriService::SetClient(std::shared_ptr<sri::Client> client) {
  std::lock_guard lock(settings_mutex_);
  sri_client_ = std::move(client);
}

std::shared_ptr<sri::Client> SriService::SriClient() const {
  // Hands out a shared copy, so a caller in the middle of a request keeps its client alive even
  // when SetClient replaces it.
  std::lock_guard lock(settings_mutex_);
  return sri_client_;
}

std::unique_ptr<domain::DocumentSigner> SriService::MakeSigner(const std::string& certificate_path,
                                                               const std::string& password) const {
  SignerFactory factory;
  {
    // Only the copy is made under the lock. The factory runs outside it, so a slow certificate
    // does not block other users of the settings, and a factory that calls a setter does not
    // deadlock.
    std::lock_guard lock(settings_mutex_);
    factory = signer_factory_;
  }
  return factory(certificate_path, password);
}

base::Result<domain::Issuer> SriService::ActiveIssuer(const base::Context& ctx) {
  auto issuer = uow_->Issuers().GetActive(ctx, {});
  // Two layers are unwrapped: a failed read passes on its own error, while a successful read that
  // found nothing becomes the "no active issuer" error.
  if (!issuer) return base::Fail(std::move(issuer.error()));
  if (!*issuer) return base::Fail("no hay un emisor activo configurado");
  return std::move(**issuer);
}

}  // namespace sorlen::application::service
