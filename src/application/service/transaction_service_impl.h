#pragma once

#include <memory>

#include "application/service/transaction_service.h"
#include "domain/storage_service.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Reaches the database only through the root unit of work and files only through the
// attachment storage; keeps no state of its own, so every task may call it at once.
class TransactionServiceImpl final : public TransactionService {
 public:
  TransactionServiceImpl(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<domain::StorageService> storage,
                         std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger);

  base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const domain::TransactionFilters& filters, const std::optional<std::string>& search) override;
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters) override;
  base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                       const domain::TransactionOptions& options) override;
  base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                             std::int64_t transaction_id) override;

  // Errors: the validator's consolidated text; kExpenseNotAllowed; "error al crear la
  // transacción: <cause>"; "failed to save attachment: <cause>"; "failed to update transaction
  // with attachment path: <cause>". The copy is discarded when anything fails before or at the
  // commit; once the transaction is stored, a copy that cannot be put in place is the warning
  // "La transacción se guardó, pero el adjunto no: <reason>".
  base::Result<SavedTransaction> CreateTransaction(const base::Context& ctx, domain::Transaction& transaction,
                                 domain::User acting_user) override;
  // Errors: the validator's text; "failed to save attachment: <cause>" (the chosen file could not
  // be copied; nothing else is tried); kExpenseNotAllowed; kAttachmentNotFound; "error al
  // actualizar la transacción: <cause>". A failure removes only the new copy: the stored
  // attachment file stays as it was. After the commit, as in CreateTransaction.
  base::Result<SavedTransaction> UpdateTransaction(const base::Context& ctx, domain::Transaction& transaction,
                                 domain::User acting_user) override;
  // Errors: "ID de transacción inválido: <id>"; kVoidNotAllowed; "error al obtener la
  // transacción: <cause>"; kAlreadyVoided; then, under the sale's row lock, kAlreadyVoided or
  // kVoidOfVoiding as the row stands, "error al obtener el comprobante: <cause>",
  // VoidInFlightRefusal, kLocalVoidOfAuthorizedInvoice or CreditNoteVoidRefusal (these three
  // carry kVoidPathRefused); last the repository's own.
  base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id, VoidPath path,
                                             domain::User acting_user) override;
  base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) override;
  // Errors: "error al obtener el balance inicial: <cause>", "error al obtener las transacciones
  // de la cuenta: <cause>".
  base::Result<domain::Reconciliation> ReconcileAccount(const base::Context& ctx, std::int64_t account_id,
                                                        base::Date start_date, base::Date end_date,
                                                        const base::Decimal& actual_ending_balance) override;

 private:
  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<domain::StorageService> storage_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
};

std::unique_ptr<TransactionServiceImpl> NewTransactionService(std::shared_ptr<domain::UnitOfWork> uow,
                                                              std::shared_ptr<domain::StorageService> storage,
                                                              std::shared_ptr<logging::Logger> info_logger,
                                                              std::shared_ptr<logging::Logger> error_logger);

}  // namespace sorlen::application::service
