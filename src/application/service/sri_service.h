#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "application/service/delivery_queue.h"
#include "base/context.h"
#include "base/error.h"
#include "domain/document_signer.h"
#include "domain/electronic_receipt.h"
#include "domain/issuer.h"
#include "domain/mail_service.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"
#include "sri/client.h"
#include "sri/ride_generator.h"

namespace sorlen::application::service {

struct SriServiceOptions {
  // Where RIDE and XML files are written and old RIDE files cleaned up; empty: the
  // system's temporary folder.
  std::filesystem::path TempDir;
};

// The life cycle of electronic receipts with the tax authority. Authorized receipts are
// rendered and e-mailed by three delivery workers fed through a bounded queue.
//
// Lifetime: the workers and every background task hold a shared reference to the service,
// so nothing they use is destroyed while they run, whoever drops the last outside reference
// and whenever. Close stops taking deliveries and waits at most one second for the workers;
// a worker still busy then is left to end on its own and starts no further attempt.
//
// The operations are split over sources by concern: sri_service.cpp (set-up, queue,
// shutdown), sri_service_delivery.cpp (workers and one delivery attempt),
// sri_service_voucher.cpp (RIDE on demand and the e-mail resend). Further operations add
// their own source and declare their members here.
class SriService : public std::enable_shared_from_this<SriService> {
 public:
  using SignerFactory = std::function<std::unique_ptr<domain::DocumentSigner>(const std::string& certificate_path,
                                                                              const std::string& password)>;

  static constexpr std::size_t kQueueCapacity = 100;
  static constexpr int kWorkerCount = 3;
  static constexpr int kDeliveryAttempts = 3;
  static constexpr std::chrono::milliseconds kDefaultAuthWait{3000};
  static constexpr std::chrono::milliseconds kDefaultRetryWait{5000};
  static constexpr std::chrono::milliseconds kCloseWait{1000};

  SriService(const SriService&) = delete;
  SriService& operator=(const SriService&) = delete;

  // The RIDE of the transaction's latest receipt in a new private temporary file
  // "ride-<key>-*.pdf", which the caller owns. Errors: "error obteniendo transacción: ...",
  // "esta transacción no tiene factura electrónica asociada", "error obteniendo emisor: ...",
  // "el recibo electrónico no se encontró en la base de datos", "error recuperando contenido
  // XML: ...", "error creando archivo temporal: ...", "error al leer XML de Nota de Crédito:
  // ...", "error al leer XML de Factura: ...", "error generando PDF: ...". A failed run
  // leaves no file.
  base::Result<std::filesystem::path> GenerateRide(const base::Context& ctx, std::int64_t transaction_id);

  // Delivers the transaction's authorized receipt once more and reports how it went: "no
  // receipt found", "only authorized receipts can be resent", the reads' errors, or the
  // delivery's own ("recipient not found or email missing", the mail service's...). The
  // delivery runs on its own task under no deadline; when `ctx` ends first the call returns
  // its error and the delivery goes on unreported.
  base::Status ResendEmail(const base::Context& ctx, std::int64_t transaction_id);

  // Stops taking deliveries; the queued ones are still made while Close waits, at most one
  // second, for the workers. Harmless when repeated.
  void Close();

  // Hands an authorized receipt to the delivery workers without waiting; the one place that
  // queues deliveries. A full queue drops it and a closed service takes nothing: both are
  // logged, leave the e-mail flag false and give false.
  bool QueueDelivery(const domain::ElectronicReceipt& receipt);

  void SetDurations(std::chrono::milliseconds auth_wait, std::chrono::milliseconds retry_wait);
  void SetSignerFactory(SignerFactory factory);
  void SetClient(std::shared_ptr<sri::Client> client);

 private:
  friend std::shared_ptr<SriService> NewSriService(std::shared_ptr<domain::UnitOfWork>, std::shared_ptr<sri::Client>,
                                                   std::shared_ptr<domain::MailService>,
                                                   std::shared_ptr<logging::Logger>, std::shared_ptr<logging::Logger>,
                                                   SriServiceOptions);

  SriService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<sri::Client> sri_client,
             std::shared_ptr<domain::MailService> mail_service, std::shared_ptr<logging::Logger> info_logger,
             std::shared_ptr<logging::Logger> error_logger, SriServiceOptions options);
  // Starts the workers and the clean-up pass; they keep the service alive while they run.
  void Start();

  // --- For the emission and synchronisation operations ---

  std::chrono::milliseconds AuthWaitTime() const { return auth_wait_.load(); }
  std::shared_ptr<sri::Client> SriClient() const;
  std::unique_ptr<domain::DocumentSigner> MakeSigner(const std::string& certificate_path,
                                                     const std::string& password) const;
  // The active issuer; none is the error "no hay un emisor activo configurado".
  base::Result<domain::Issuer> ActiveIssuer(const base::Context& ctx);

  // --- Delivery ---

  void RunDeliveryWorker();
  void DeliverWithRetries(const DeliveryTask& task);
  // Sleeps before the next attempt; false when the service was abandoned meanwhile.
  bool WaitBeforeRetry(std::chrono::milliseconds wait);
  bool Abandoned();
  // One attempt: RIDE, customer's address, XML file, e-mail, flag. Its files are gone after.
  base::Status FinalizeAndEmail(const base::Context& ctx, const domain::ElectronicReceipt& receipt);

  const std::shared_ptr<domain::UnitOfWork> uow_;
  const sri::RideGenerator ride_gen_{};
  const std::shared_ptr<domain::MailService> mail_service_;
  const std::shared_ptr<logging::Logger> info_logger_;
  const std::shared_ptr<logging::Logger> error_logger_;
  const std::filesystem::path temp_dir_;

  mutable std::mutex settings_mutex_;  // guards the two replaceable parts below
  std::shared_ptr<sri::Client> sri_client_;
  SignerFactory signer_factory_;
  std::atomic<std::chrono::milliseconds> auth_wait_{kDefaultAuthWait};
  std::atomic<std::chrono::milliseconds> retry_wait_{kDefaultRetryWait};

  DeliveryQueue task_queue_{kQueueCapacity};
  std::mutex workers_mutex_;
  std::condition_variable workers_changed_;
  int running_workers_ = 0;
  bool abandoned_ = false;  // Close gave up waiting: no new attempt starts
};

// Starts the three delivery workers and one clean-up pass of RIDE files older than 24 hours,
// and returns without waiting for them.
std::shared_ptr<SriService> NewSriService(std::shared_ptr<domain::UnitOfWork> uow,
                                          std::shared_ptr<sri::Client> sri_client,
                                          std::shared_ptr<domain::MailService> mail_service,
                                          std::shared_ptr<logging::Logger> info_logger,
                                          std::shared_ptr<logging::Logger> error_logger,
                                          SriServiceOptions options = {});

}  // namespace sorlen::application::service
