#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "application/service/saved_transaction.h"
#include "application/service/void_path.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/read_models.h"
#include "domain/report_records.h"
#include "domain/transaction.h"
#include "domain/transaction_filters.h"
#include "domain/transaction_item.h"
#include "domain/user.h"

namespace sorlen::application::service {

// Refusals of the acting user's role (kind PermissionDenied): only "Admin" and "Supervisor"
// enter expenses or void.
inline constexpr std::string_view kExpenseNotAllowed = "el usuario no tiene permiso para registrar gastos";
inline constexpr std::string_view kVoidNotAllowed = "el usuario no tiene permiso para anular transacciones";

// An update's attachment that is neither the stored one nor an existing file (kind InvalidInput).
inline constexpr std::string_view kAttachmentNotFound = "el archivo adjunto no existe";

// Transactions as the user interface enters, edits, voids and reads them, and the
// reconciliation of an account. Every write runs in one database transaction.
class TransactionService {
 public:
  virtual ~TransactionService() = default;

  // The account's page, newest first, with running balances; the repository's result unchanged.
  virtual base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const domain::TransactionFilters& filters, const std::optional<std::string>& search) = 0;
  // Every row the same listing selects without search text.
  virtual base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters) = 0;
  virtual base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                               const domain::TransactionOptions& options) = 0;
  virtual base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                                     std::int64_t transaction_id) = 0;

  // Checks the record, numbers and stores it with its items and reimbursements, and stores a
  // copy of the file that `AttachmentPath` names as "tx-<id>-<file name>". On success the record
  // carries its ID, number, timestamps and item and reimbursement IDs; `AttachmentPath` is absent.
  // A copy that cannot be put in place after the commit is the result's warning.
  virtual base::Result<SavedTransaction> CreateTransaction(const base::Context& ctx, domain::Transaction& transaction,
                                         domain::User acting_user) = 0;
  // `AttachmentPath` is absent (no attachment), the stored name (kept) or the path of a chosen
  // file, which replaces the stored copy once the change has committed (or, failing that, is the
  // result's warning). Refused (ClosedReceiptMessage, kind InvalidInput) once the sale's receipt,
  // as stored under its row lock, went to the authority and was not refused.
  virtual base::Result<SavedTransaction> UpdateTransaction(const base::Context& ctx, domain::Transaction& transaction,
                                         domain::User acting_user) = 0;
  // Stores the counter-transaction and returns its ID. `path` is the void the caller means to
  // do; it must be the one that the receipt as stored at the void allows (VoidPathFor), so an
  // invoice authorized meanwhile refuses a local void. Refused (VoidInFlightRefusal) while the
  // latest receipt may still be authorized. A void with the credit note of a sale whose
  // customer is the final consumer is refused (kFinalConsumerInvoiceVoid).
  virtual base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id, VoidPath path,
                                                     domain::User acting_user) = 0;
  // Takes a void back: `void_id` is the voiding transaction, which is deleted, unless its credit
  // note is authorized or may still reach the authority. Decided under the locks that the credit
  // note's emission takes (LockStandingVoid); a void already taken back is kVoidTakenBack.
  virtual base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) = 0;
  // Reads only. Both days are included; a positive difference means the bank holds more than
  // the books.
  virtual base::Result<domain::Reconciliation> ReconcileAccount(const base::Context& ctx, std::int64_t account_id,
                                                                base::Date start_date, base::Date end_date,
                                                                const base::Decimal& actual_ending_balance) = 0;
};

}  // namespace sorlen::application::service
