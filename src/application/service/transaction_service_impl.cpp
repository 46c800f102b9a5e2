#include "application/service/transaction_service_impl.h"

#include <optional>
#include <string>
#include <utility>

#include "application/service/reconciliation.h"
#include "application/service/transaction_attachment.h"
#include "application/service/void_locks.h"
#include "application/validator/validator.h"
#include "base/quote.h"
#include "domain/codes.h"
#include "domain/enums.h"
#include "domain/sale_edit.h"
#include "domain/transaction_amounts.h"

namespace sorlen::application::service {

namespace {

// The checks of a create; an update also needs the ID. Nothing is written before they pass.
base::Status Validate(const domain::Transaction& transaction, bool with_id) {
  validator::Validator checks;
  checks.For(transaction);
  if (with_id) checks.Required("ID");
  // NumberMin also refuses a NaN or infinite amount.
  auto checked = checks.Required("Amount", "Description", "TransactionDate", "AccountID", "CategoryID")
                     .NumberMin(0, "Amount")
                     .MaxDate(base::Now(), "TransactionDate")
                     .ConsolidateErrors();
  if (!checked) return checked;
  return domain::CheckAmountsFitColumns(transaction);
}

// Money leaves the books for every type but "Ingreso" ("Egreso", the "Ajuste" row, anything
// else), as balances and numbering count it, so all of them are expenses.
bool IsExpense(const std::string& category_type) {
  return domain::ParseCategoryType(category_type) != domain::CategoryType::Ingreso;
}

base::Status ExpenseRefused() {
  return base::Fail(std::string(kExpenseNotAllowed), base::ErrorKind::PermissionDenied);
}

// Refuses an expense category to a user who may not enter expenses; `failure` wraps a failed read.
base::Status CheckCategoryAllowed(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t category_id,
                                  const domain::User& user, std::string_view failure) {
  if (user.CanEnterExpenses()) return {};
  auto category = unit.Categories().GetCategoryByID(ctx, category_id);
  if (!category) return base::Wrap(category.error(), failure);
  if (IsExpense(category->Type)) return ExpenseRefused();
  return {};
}

// The update's rules that need the stored row: the user may neither change an expense nor turn
// a sale into one, and an attachment that is not a new copy must be the one already stored.
base::Status CheckUpdateAllowed(const base::Context& ctx, domain::UnitOfWork& unit,
                                const domain::Transaction& transaction, const domain::User& user, bool new_copy) {
  constexpr std::string_view kFailure = "error al actualizar la transacción";
  const auto& attachment = transaction.AttachmentPath;
  const bool names_attachment = !new_copy && attachment && !attachment->empty();
  if (user.CanEnterExpenses() && !names_attachment) return {};

  auto stored = unit.Transactions().GetTransactionByID(ctx, transaction.ID, {});
  if (!stored) return base::Wrap(stored.error(), kFailure);
  if (!user.CanEnterExpenses()) {
    if (IsExpense(stored->Category ? stored->Category->Type : std::string())) return ExpenseRefused();
    if (auto allowed = CheckCategoryAllowed(ctx, unit, transaction.CategoryID, user, kFailure); !allowed) {
      return allowed;
    }
  }
  if (names_attachment && attachment != stored->AttachmentPath) {
    return base::Fail(std::string(kAttachmentNotFound) + ": " + base::Quote(*attachment),
                      base::ErrorKind::InvalidInput);
  }
  return {};
}

// Read only once the sale's row lock is held, so the path is decided from
// the receipt as it stands when the void is stored, not as the caller saw it: an invoice in
// flight could still be authorized for a cancelled sale, and an authorized one is annulled only
// by its credit note.
base::Status CheckPathUnderLock(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t id, VoidPath path) {
  auto receipt = unit.ElectronicReceipts().GetLatestByTransactionID(ctx, id);
  if (!receipt) return base::Wrap(receipt.error(), "error al obtener el comprobante");
  return CheckVoidPath(path, *receipt);
}

// Under the sale's row lock, which an emission holds while it builds, signs and stores its
// document: an edit after it sees the receipt in flight and is refused, one before it is the
// sale the emission reads. The invoice is always the sale as stored.
base::Status CheckReceiptOpenUnderLock(const base::Context& ctx, domain::UnitOfWork& unit, std::int64_t id) {
  constexpr std::string_view kFailure = "error al actualizar la transacción";
  if (auto locked = unit.Transactions().LockTransactionState(ctx, id); !locked) {
    return base::Wrap(locked.error(), kFailure);
  }
  auto receipt = unit.ElectronicReceipts().GetLatestByTransactionID(ctx, id);
  if (!receipt) return base::Wrap(receipt.error(), kFailure);
  if (!*receipt || domain::ReceiptIsOpen((*receipt)->SRIStatus)) return {};
  return base::Fail(domain::ClosedReceiptMessage((*receipt)->SRIStatus), base::ErrorKind::InvalidInput);
}

// Moves a staged copy into place once the row that names it has committed. The transaction is
// stored by then: a failure here is the save's warning, never a failed save that a cashier
// would enter again.
std::optional<base::Error> CommitAttachment(const base::Context& ctx, std::optional<PendingAttachment>& attachment,
                                            std::int64_t transaction_id, logging::Logger& error_logger) {
  if (!attachment) return std::nullopt;
  auto moved = attachment->Commit(ctx);
  if (moved) return std::nullopt;
  error_logger.Printf("Failed to store attachment of transaction %ld: %s", transaction_id, moved.error().Message());
  return base::Error::Wrap(moved.error(), kAttachmentNotStored);
}

}  // namespace

TransactionServiceImpl::TransactionServiceImpl(std::shared_ptr<domain::UnitOfWork> uow,
                                               std::shared_ptr<domain::StorageService> storage,
                                               std::shared_ptr<logging::Logger> info_logger,
                                               std::shared_ptr<logging::Logger> error_logger)
    : uow_(std::move(uow)),
      storage_(std::move(storage)),
      info_logger_(std::move(info_logger)),
      error_logger_(std::move(error_logger)) {}

base::Result<domain::PaginatedResult<domain::TransactionSummary>> TransactionServiceImpl::FindTransactionsByAccount(
    const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
    const domain::TransactionFilters& filters, const std::optional<std::string>& search) {
  return uow_->Transactions().FindTransactionsByAccount(ctx, account_id, page, page_size, filters, search);
}

base::Result<std::vector<domain::TransactionSummary>> TransactionServiceImpl::FindAllTransactionsByAccount(
    const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters) {
  return uow_->Transactions().FindAllTransactionsByAccount(ctx, account_id, filters, std::nullopt);
}

base::Result<domain::Transaction> TransactionServiceImpl::GetTransactionByID(
    const base::Context& ctx, std::int64_t id, const domain::TransactionOptions& options) {
  return uow_->Transactions().GetTransactionByID(ctx, id, options);
}

base::Result<std::vector<domain::TransactionItem>> TransactionServiceImpl::GetItemsByTransactionID(
    const base::Context& ctx, std::int64_t transaction_id) {
  return uow_->Transactions().GetItemsByTransactionID(ctx, transaction_id);
}

base::Result<SavedTransaction> TransactionServiceImpl::CreateTransaction(const base::Context& ctx,
                                                                         domain::Transaction& transaction,
                                                                         domain::User acting_user) {
  if (auto checked = Validate(transaction, false); !checked) {
    error_logger_->Printf("Validation error creating transaction: %s", checked.error().Message());
    return std::unexpected(checked.error());
  }
  transaction.CreatedByID = acting_user.ID;
  transaction.UpdatedByID = acting_user.ID;
  if (transaction.Amount > 0 && transaction.Subtotal15 == 0 && transaction.Subtotal0 == 0) {
    transaction.Subtotal0 = transaction.Amount;
  }
  // The row goes in without attachment; the copy's name is stored once the ID is known.
  const auto source = std::exchange(transaction.AttachmentPath, std::nullopt);

  std::optional<PendingAttachment> attachment;
  auto created = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Status {
    if (auto allowed = CheckCategoryAllowed(ctx, unit, transaction.CategoryID, acting_user,
                                            "error al crear la transacción");
        !allowed) {
      return allowed;
    }
    if (auto stored = unit.Transactions().CreateTransaction(ctx, transaction); !stored) {
      return base::Wrap(stored.error(), "error al crear la transacción");
    }
    if (!source || source->empty()) return {};
    auto staged = PendingAttachment::Stage(*storage_, ctx, *source, AttachmentName(transaction.ID, *source));
    if (!staged) return base::Wrap(staged.error(), "failed to save attachment");
    attachment = std::move(*staged);
    if (auto named = unit.Transactions().UpdateAttachmentPath(ctx, transaction.ID, attachment->Name()); !named) {
      return base::Wrap(named.error(), "failed to update transaction with attachment path");
    }
    return {};
  });
  if (!created) {
    // Also after a failed commit: the row is gone, so its copy goes too. When nobody can
    // tell, the row may be there and name the copy: it is kept.
    if (base::IsOutcomeUnknown(created.error())) {
      (void)CommitAttachment(ctx, attachment, transaction.ID, *error_logger_);
    } else if (attachment) {
      attachment->Discard(ctx);
    }
    error_logger_->Printf("Failed to create transaction: %s", created.error().Message());
    return std::unexpected(created.error());
  }
  info_logger_->Printf("Transaction created: ID %ld (User: %s)", transaction.ID, acting_user.Username);
  return SavedTransaction{.Warning = CommitAttachment(ctx, attachment, transaction.ID, *error_logger_)};
}

base::Result<SavedTransaction> TransactionServiceImpl::UpdateTransaction(const base::Context& ctx,
                                                                         domain::Transaction& transaction,
                                                                         domain::User acting_user) {
  if (auto checked = Validate(transaction, true); !checked) {
    error_logger_->Printf("Validation error updating transaction: %s", checked.error().Message());
    return std::unexpected(checked.error());
  }
  transaction.UpdatedByID = acting_user.ID;

  // A newly chosen file is copied before the database work, under a temporary name: the stored
  // copy, which may carry the same name, is replaced only after the commit.
  std::optional<PendingAttachment> attachment;
  const auto requested = transaction.AttachmentPath;
  if (requested && IsChosenFile(*requested)) {
    auto staged = PendingAttachment::Stage(*storage_, ctx, *requested, AttachmentName(transaction.ID, *requested));
    if (!staged) return base::Wrap(staged.error(), "failed to save attachment");
    attachment = std::move(*staged);
  }

  auto updated = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Status {
    if (auto open = CheckReceiptOpenUnderLock(ctx, unit, transaction.ID); !open) return open;
    if (auto allowed = CheckUpdateAllowed(ctx, unit, transaction, acting_user, attachment.has_value()); !allowed) {
      return allowed;
    }
    if (attachment) transaction.AttachmentPath = attachment->Name();
    if (auto stored = unit.Transactions().UpdateTransaction(ctx, transaction); !stored) {
      return base::Wrap(stored.error(), "error al actualizar la transacción");
    }
    return {};
  });
  if (!updated) {
    if (base::IsOutcomeUnknown(updated.error())) {
      (void)CommitAttachment(ctx, attachment, transaction.ID, *error_logger_);
    } else if (attachment) {
      attachment->Discard(ctx);
    }
    if (attachment) transaction.AttachmentPath = requested;
    error_logger_->Printf("Failed to update transaction %ld: %s", transaction.ID, updated.error().Message());
    return std::unexpected(updated.error());
  }
  info_logger_->Printf("Transaction updated: ID %ld (User: %s)", transaction.ID, acting_user.Username);
  return SavedTransaction{.Warning = CommitAttachment(ctx, attachment, transaction.ID, *error_logger_)};
}

base::Result<std::int64_t> TransactionServiceImpl::VoidTransaction(const base::Context& ctx, std::int64_t id,
                                                                   VoidPath path, domain::User acting_user) {
  if (id <= 0) return base::Fail("ID de transacción inválido: " + std::to_string(id), base::ErrorKind::InvalidInput);
  if (!acting_user.CanVoidTransactions()) {
    auto refused = base::Error(std::string(kVoidNotAllowed), base::ErrorKind::PermissionDenied);
    error_logger_->Printf("Failed to void transaction %ld: %s", id, refused.Message());
    return base::Fail(std::move(refused));
  }
  auto current = uow_->Transactions().GetTransactionByID(ctx, id, {});
  if (!current) return base::Wrap(current.error(), "error al obtener la transacción");
  if (current->IsVoided) return base::Fail(std::string(kAlreadyVoided));

  auto voiding = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Result<std::int64_t> {
    // The row lock first: an invoice emission stores its "PENDIENTE" receipt under the same
    // lock, so the receipt read next is the last one stored and the two never both go ahead.
    auto locked = unit.Transactions().LockTransactionState(ctx, id);
    if (!locked) return base::Wrap(locked.error(), "error al obtener la transacción");
    // A sale voided meanwhile is refused as such: its receipt, perhaps authorized since, no
    // longer tells how to void it.
    if (auto voidable = CheckVoidable(*locked); !voidable) return base::Fail(voidable.error());
    if (auto allowed = CheckPathUnderLock(ctx, unit, id, path); !allowed) return base::Fail(allowed.error());
    if (path == VoidPath::kWithCreditNote) {
      if (auto allowed = CheckCreditNoteCustomerOf(ctx, unit, id); !allowed) return base::Fail(allowed.error());
    }
    return unit.Transactions().VoidTransaction(ctx, id, acting_user);
  });
  if (!voiding) {
    error_logger_->Printf("Failed to void transaction %ld: %s", id, voiding.error().Message());
    return voiding;
  }
  info_logger_->Printf("Transaction %ld voided by user %s (New Void Tx ID: %ld)", id, acting_user.Username, *voiding);
  return voiding;
}

base::Status TransactionServiceImpl::RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) {
  auto reverted = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& unit) -> base::Status {
    // Both rows are locked before the credit note is looked at, as its emission locks them
    // before it stores one: a credit note stored first refuses the revert, a revert first
    // refuses the credit note.
    auto voiding = unit.Transactions().GetTransactionByID(ctx, void_id, {});
    if (!voiding) {
      if (voiding.error().Is(base::ErrorKind::NotFound)) {
        return base::Fail(std::string(kVoidTakenBack), base::ErrorKind::InvalidInput);
      }
      return base::Wrap(voiding.error(), "error al obtener la anulación");
    }
    if (voiding->VoidsTransactionID) {
      if (auto stands = LockStandingVoid(ctx, unit, void_id, *voiding->VoidsTransactionID); !stands) return stands;
    }
    return unit.Transactions().RevertVoidTransaction(ctx, void_id);
  });
  if (!reverted) {
    error_logger_->Printf("Failed to revert void transaction %ld: %s", void_id, reverted.error().Message());
    return reverted;
  }
  info_logger_->Printf("Void transaction %ld reverted", void_id);
  return {};
}

base::Result<domain::Reconciliation> TransactionServiceImpl::ReconcileAccount(
    const base::Context& ctx, std::int64_t account_id, base::Date start_date, base::Date end_date,
    const base::Decimal& actual_ending_balance) {
  auto& transactions = uow_->Transactions();
  auto starting = transactions.GetBalanceAsOf(ctx, account_id, start_date);
  if (!starting) return base::Wrap(starting.error(), "error al obtener el balance inicial");

  const domain::TransactionFilters period{.StartDate = start_date, .EndDate = end_date};
  auto listed = transactions.FindAllTransactionsByAccount(ctx, account_id, period, std::nullopt);
  if (!listed) return base::Wrap(listed.error(), "error al obtener las transacciones de la cuenta");

  auto reconciled = Reconcile(account_id, start_date, end_date, *starting, actual_ending_balance, *listed);
  if (!reconciled) return base::Wrap(reconciled.error(), "error al obtener las transacciones de la cuenta");
  return reconciled;
}

std::unique_ptr<TransactionServiceImpl> NewTransactionService(std::shared_ptr<domain::UnitOfWork> uow,
                                                              std::shared_ptr<domain::StorageService> storage,
                                                              std::shared_ptr<logging::Logger> info_logger,
                                                              std::shared_ptr<logging::Logger> error_logger) {
  return std::make_unique<TransactionServiceImpl>(std::move(uow), std::move(storage), std::move(info_logger),
                                                  std::move(error_logger));
}

}  // namespace sorlen::application::service
