#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "application/service/delivery_queue.h"
#include "application/service/shared_run.h"
#include "application/service/transaction_locks.h"
#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/error.h"
#include "domain/document_signer.h"
#include "domain/electronic_receipt.h"
#include "domain/invoice_bar.h"
#include "domain/issuer.h"
#include "domain/mail_service.h"
#include "domain/read_models.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"
#include "sri/answers.h"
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
// sri_service_voucher.cpp (RIDE on demand and the e-mail resend), sri_service_invoice.cpp,
// sri_service_credit_note.cpp and sri_service_emission.cpp (the steps both emissions share),
// sri_service_answers.cpp (a sending claimed and the authority's answers recorded under the
// movement's row locks), sri_service_sync.cpp (synchronisation and the pending queue). Further
// operations add their own source and declare their members here.
//
// Emissions of one movement, from any desktop, take turns under the movement's row lock, which
// an edit and a void take too: each decides from the receipt as stored then, and the database
// keeps one receipt per movement. Every other sending of a stored document is first claimed
// under the same lock, and every answer of the authority is recorded under it, by movement and
// key: an authorized receipt never goes back, and only the write that authorized it queues its
// e-mail. Within the process, as a courtesy against a double click,
// one emission or synchronisation per transaction runs at a time, and one background
// synchronisation: a second call for a busy transaction is refused (an emission) or leaves the
// receipt as it is (a synchronisation); a second background synchronisation waits for the one
// in progress and shares its outcome.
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
  static constexpr std::chrono::seconds kAnswerWriteTimeout{15};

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
  // receipt found", "only authorized receipts can be resent", the refusal of a voided sale's
  // invoice ("la venta está anulada: su factura no se envía al cliente; ..."), the reads'
  // errors, or the delivery's own ("el cliente no tiene un correo electrónico registrado", the mail service's...). The
  // delivery runs on its own task under no deadline; when `ctx` ends first the call returns
  // its error and the delivery goes on unreported.
  base::Status ResendEmail(const base::Context& ctx, std::int64_t transaction_id);

  // Emits the invoice of a stored sale and follows it as far as the authority answers in
  // this call; the verdict is read from the stored receipt. Errors: "error obteniendo
  // transacción: ...", "no se pueden generar facturas de venta para transacciones de egreso
  // (gastos)", the refusal of a voided sale, a voiding movement or a system movement ("no se
  // puede emitir la factura electrónica: ..."; decided again under the sale's row lock, the one
  // the void and an edit take), "no hay un emisor activo configurado", "ya hay una emisión en
  // curso para esta transacción. Espere unos segundos", the certificate's problems as the person
  // mends them ("la contraseña del certificado no es correcta"...; checked before any number
  // is drawn), the refusal of a receipt another desktop stored or changed meanwhile
  // (ChangedMeanwhile), the numbering's, the builder's, any other signing failure as "error
  // técnico al firmar: ...", "error al actualizar recibo existente: ...", the reception
  // request's (stored "ERROR_RED") and "comprobante devuelto (<id>): <message>" (stored
  // "DEVUELTA"). The number is drawn, the document built from the sale as stored, signed and
  // stored "PENDIENTE" under the sale's row lock, in one database transaction: a failure
  // there uses no number. An invoice already authorized is left as it is, without error.
  base::Status EmitirFactura(const base::Context& ctx, std::int64_t transaction_id,
                             const std::string& signature_password);

  // Emits the credit note of `void_tx_id`, which voids the authorized sale `original_tx_id`,
  // and returns its access key. Errors: the reads' own, "la transacción original no tiene
  // una factura autorizada para anular", "no hay un emisor activo configurado", "ya hay una
  // emisión en curso para esta nota de crédito", the certificate's problems (before any
  // number), "no se emite la Nota de Crédito: " and why the void no longer stands or the
  // final-consumer rule (kFinalConsumerInvoiceVoid), both decided under the locks the void's
  // revert takes, the refusal of a credit note another desktop stored or changed meanwhile,
  // the numbering's, the builder's, "error técnico al firmar: ...", "error al actualizar recibo
  // existente: ...", the reception
  // request's (stored "ERROR_RED") and "SRI devolvió la NC: <message>" (stored "DEVUELTA").
  // After a failure ask CanRevertVoid before taking the void back.
  base::Result<std::string> EmitirNotaCredito(const base::Context& ctx, std::int64_t void_tx_id,
                                              std::int64_t original_tx_id, const std::string& motivo,
                                              const std::string& signature_password);

  // Whether the void `void_tx_id` may be taken back after its credit note failed: only when
  // no credit note of it can be at the authority, that is when it has no receipt row or the
  // authority refused it ("DEVUELTA", "RECHAZADO", "NO AUTORIZADO"). A row that was sent, or
  // may have been ("PENDIENTE", "ERROR_RED", "RECIBIDA", "EN PROCESO", "AUTORIZADO"...),
  // stays with the void for synchronisation. Call it under a context of its own, not the
  // emission's cancellation.
  base::Result<bool> CanRevertVoid(const base::Context& ctx, std::int64_t void_tx_id);

  // Moves one receipt forward with the authority in its recorded environment and returns its
  // status after the call; on an error the receipt's SRIStatus holds that status. A receipt
  // read without its document gets it from the database first. The invoice of a movement that
  // may not be invoiced (a voided sale...) is never sent: the authority is only asked about its
  // key, and without a verdict the call fails with the reason ("Venta anulada: no se envía;
  // revísela") and leaves the receipt for the person; an attempt set aside beside the
  // movement's receipt is only asked about too. A document is sent again only once its sending
  // is claimed under the movement's row lock: a receipt another desktop changed meanwhile is
  // not sent and the call returns its stored status, or, when the movement no longer holds
  // that key, fails with "el comprobante de esta transacción fue cambiado desde otra estación:
  // no se envía; revise su estado en el comprobante". Errors: the requests', the stored refusal
  // "[<id>] <message>: <information>" (or "Rechazado"), "recepción fallida: <message>", a
  // failure to record an authorization.
  base::Result<std::string> SyncReceipt(const base::Context& ctx, domain::ElectronicReceipt& receipt, bool wait);

  // Synchronises every pending receipt of the last two days and says how many became
  // "AUTORIZADO", were refused, or stayed pending and why (each cause goes to the error log;
  // a receipt the authority has not decided yet counts as pending too). Single receipts'
  // failures do not stop the run; only the list's read fails it. A call while another runs
  // waits for that run and returns its outcome, marked Shared for both; when `ctx` ends first:
  // "ya hay una sincronización en curso; intente de nuevo en unos momentos"; when that run
  // ends in an exception (logged): "la sincronización falló; inténtelo de nuevo".
  base::Result<domain::ReceiptSyncSummary> ProcessBackgroundSync(const base::Context& ctx);

  // The pending receipts of the last two days, newest first.
  base::Result<std::vector<domain::ReceiptSummary>> GetPendingQueue(const base::Context& ctx);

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

  // --- Emission steps both documents share (sri_service_emission.cpp) ---

  enum class DocumentKind { kInvoice, kCreditNote };
  // How an emission numbers its document.
  struct NumberPlan {
    bool draw = true;         // draw a new number; otherwise `access_key` and `sequential` stay
    bool authorized = false;  // the earlier key was authorized and has just been recorded
    std::string access_key;
    std::string sequential;
  };

  // Writes that record what the authority answered run under this context of their own: the
  // caller may have stopped waiting, but the stored state must follow the authority.
  static base::Context AnswerContext();
  // The active issuer; any failure is "no hay un emisor activo configurado".
  base::Result<domain::Issuer> EmittingIssuer(const base::Context& ctx);
  // The numbering decision on the transaction's receipt; a stuck one is first asked about.
  base::Result<NumberPlan> PlanNumber(const std::optional<domain::ElectronicReceipt>& receipt,
                                      const domain::Issuer& issuer, DocumentKind kind, base::Timestamp now);
  // Before a stuck key is given up: an authorized one is recorded, one the authority holds
  // (or that cannot be asked about, or that it accepted and answers with nothing yet) is kept,
  // and only an unknown or refused one is renumbered.
  base::Result<NumberPlan> AskAboutStuckKey(domain::ElectronicReceipt receipt, const domain::Issuer& issuer,
                                            DocumentKind kind);
  // The refusal of an emission whose receipt another one stored or changed meanwhile.
  static std::string ChangedMeanwhile(DocumentKind kind);
  // A signing or certificate failure as the person reads it; the cause goes to the log.
  base::Error SigningFailure(base::Error failure) const;
  // The issuer's certificate, opened and checked (password, validity, key) before anything is
  // numbered. A certificate problem the person can mend (wrong password, expired, unreadable
  // file...) comes back in its own words; any other failure as "error técnico al firmar: ...".
  base::Result<std::unique_ptr<domain::DocumentSigner>> OpenSigner(const domain::Issuer& issuer,
                                                                   const std::string& signature_password);
  // The signed document, trimmed; failures as OpenSigner's.
  base::Result<std::string> SignDocument(DocumentKind kind, domain::DocumentSigner& signer,
                                         const std::string& document);

  // The unsigned document of one emission and the customer it names.
  struct Draft {
    std::string document;
    std::int64_t customer_id = 0;
  };
  // One emission, as its locked step needs it.
  struct LockedEmission {
    DocumentKind kind = DocumentKind::kInvoice;
    std::int64_t movement_id = 0;  // whose receipt it is: the sale, or the void of a credit note
    std::int64_t sale_id = 0;      // the sale invoiced, or the one the credit note's void voids
    std::optional<domain::ElectronicReceipt> seen;  // the receipt as read before the lock
    NumberPlan plan;                                // decided from `seen`
    std::string reason;                             // a credit note's motive
  };
  // What a document is built from, read under the row locks.
  struct DocumentSource {
    domain::Transaction sale;  // the sale as stored, with its lines
    base::Date key_date;       // the date a new key carries
  };
  // One database transaction, in this order: the emission's rows locked (LockEmissionRows); the
  // document's source read and checked on them (PrepareInvoice, PrepareCreditNote); the
  // receipt as stored now decides. A receipt stored or changed since `seen` was read is another
  // emission's: an authorized one is followed (returned as it is: nothing to send), any other
  // refuses the emission. Otherwise the number is drawn (only now, so a refused emission uses
  // none), the document built (BuildInvoice, BuildCreditNote) and signed, and the receipt stored
  // as "PENDIENTE". A failure rolls back the drawn number with the rest.
  base::Result<domain::ElectronicReceipt> StoreUnderLock(const base::Context& ctx, const LockedEmission& emission,
                                                        const domain::Issuer& issuer, domain::DocumentSigner& signer,
                                                        base::Timestamp now);
  // Locks the emission's rows in the order the void and its revert take them: an invoice its
  // sale; a credit note the voided sale, then its void, which must still stand
  // (sri_service_credit_note.cpp).
  static base::Status LockEmissionRows(const base::Context& ctx, domain::UnitOfWork& unit,
                                       const LockedEmission& emission);
  // The sale as stored, refused unless it may be invoiced now (sri_service_invoice.cpp).
  static base::Result<DocumentSource> PrepareInvoice(const base::Context& ctx, domain::UnitOfWork& unit,
                                                     const LockedEmission& emission);
  // The voided sale as stored, refused by the final-consumer rule (sri_service_credit_note.cpp).
  static base::Result<DocumentSource> PrepareCreditNote(const base::Context& ctx, domain::UnitOfWork& unit,
                                                        const LockedEmission& emission, base::Timestamp now);
  // The unsigned documents for the plan's key and sequential.
  static base::Result<Draft> BuildInvoice(const base::Context& ctx, domain::UnitOfWork& unit, DocumentSource source,
                                          const domain::Issuer& issuer, const NumberPlan& plan);
  static base::Result<Draft> BuildCreditNote(const base::Context& ctx, domain::UnitOfWork& unit,
                                             const DocumentSource& source, const LockedEmission& emission,
                                             const domain::Issuer& issuer, const NumberPlan& plan);
  // Rewrites the movement's receipt row in place as "PENDIENTE", or creates it, through `unit`.
  base::Result<domain::ElectronicReceipt> StoreReceipt(domain::UnitOfWork& unit, const base::Context& ctx,
                                                       const std::optional<domain::ElectronicReceipt>& existing,
                                                       domain::ElectronicReceipt fresh, base::Timestamp now,
                                                       bool take_customer);
  // Sends the stored document, records the answer, waits and records the verdict.
  base::Status SendAndFollow(domain::ElectronicReceipt& receipt, DocumentKind kind);

  // --- Under the movement's row locks (sri_service_answers.cpp) ---

  // What a claim found.
  struct Claim {
    bool claimed = false;  // the document may go now: its sending is recorded on the receipt
    std::optional<domain::ElectronicReceipt> stored;  // the movement's receipt of that key; none: gone
  };
  // Claims the sending of `seen`'s stored document: goes on only while its movement still holds
  // that key in the status read, not set aside, and may send it (a voided sale's invoice is
  // only asked about); records the instant on the receipt, so every desktop sees it in flight.
  base::Result<Claim> ClaimSending(const base::Context& ctx, const domain::ElectronicReceipt& seen);
  // Records an answer of the authority on the movement's receipt of that key, unless it is
  // authorized; `receipt` then shows what is stored. A failed write is logged and the call
  // goes on; an answer for a key the movement no longer holds is logged and not stored.
  void RecordStatus(domain::ElectronicReceipt& receipt, const std::string& status, const std::string& message,
                    const std::optional<base::Timestamp>& authorization_date);
  // Stores an "AUTORIZADO" verdict with the authority's copy (when it is this receipt's). Only
  // the write that authorized the receipt queues its delivery, and only when `deliver` is set
  // (the invoice of a cancelled sale is never sent to its customer) and the receipt is the
  // movement's own. An authorization of a key the movement no longer holds is kept as a
  // set-aside authorized receipt of it, logged, never e-mailed.
  base::Status ProcessSuccessfulAuthorization(domain::ElectronicReceipt& receipt,
                                              const sri::Autorizacion& authorization,
                                              const std::optional<base::Timestamp>& authorization_date,
                                              bool deliver = true);

  // --- Synchronisation steps (sri_service_sync.cpp) ---

  // Asks for the verdict of a received receipt and records it; sets `send_again` when the
  // authority has none yet for a receipt it reported as in processing. An authorization is
  // delivered to the customer only when `deliver` is set.
  base::Result<std::string> AskVerdict(domain::ElectronicReceipt& receipt, bool wait, bool& send_again,
                                       bool deliver = true);
  // Why the receipt's transaction may not be invoiced; none for a credit note.
  base::Result<domain::InvoiceBar> HeldInvoice(const base::Context& ctx, const domain::ElectronicReceipt& receipt);
  // An invoice that may not be sent: the authority is only asked about its key. Without a
  // verdict the call fails with the reason and the receipt stays as it is.
  base::Result<std::string> AskAboutHeldInvoice(domain::ElectronicReceipt& receipt, bool wait, domain::InvoiceBar bar);
  // Claims and sends the stored document again (never signed anew) and records the reception's
  // answer. A claim refused leaves the receipt unsent, showing what is stored.
  base::Result<std::string> SendAgain(const base::Context& ctx, domain::ElectronicReceipt& receipt);
  // One run over the pending list, for ProcessBackgroundSync.
  base::Result<domain::ReceiptSyncSummary> SyncPendingReceipts(const base::Context& ctx);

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

  TransactionLocks busy_transactions_;
  SharedRun<base::Result<domain::ReceiptSyncSummary>> background_sync_;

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
