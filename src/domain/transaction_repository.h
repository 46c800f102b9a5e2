#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/read_models.h"
#include "domain/transaction.h"
#include "domain/transaction_filters.h"
#include "domain/transaction_item.h"
#include "domain/user.h"

namespace sorlen::domain {

class TransactionRepository {
 public:
  virtual ~TransactionRepository() = default;

  // Numbers the transaction and stores it with its items and reimbursements; writes the
  // number, the IDs and the timestamps back into the records.
  virtual base::Status CreateTransaction(const base::Context& ctx, Transaction& transaction) = 0;
  // May renumber; replaces the items and writes their new IDs back.
  virtual base::Status UpdateTransaction(const base::Context& ctx, Transaction& transaction) = 0;
  virtual base::Status UpdateAttachmentPath(const base::Context& ctx, std::int64_t id,
                                            const std::string& stored_name) = 0;
  // Stores the voiding counter-transaction and returns its ID.
  virtual base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id,
                                                     const User& acting_user) = 0;
  // Deletes a voiding transaction with its receipts, items and reimbursements; refused while a
  // receipt of it is authorized or may still reach the authority (only refused ones go).
  virtual base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) = 0;
  virtual base::Result<Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                       const TransactionOptions& options) = 0;
  // Locks the transaction's row until the caller's database transaction ends (the void
  // takes the same lock) and returns what decides whether it may be invoiced: whether it is
  // voided, what it voids, and its category's name and type. Nothing else is filled.
  virtual base::Result<Transaction> LockTransactionState(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<std::vector<TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                             std::int64_t transaction_id) = 0;
  // Newest first, with the running balance of the account.
  virtual base::Result<PaginatedResult<TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const TransactionFilters& filters, const std::optional<std::string>& search) = 0;
  virtual base::Result<std::vector<TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const TransactionFilters& filters,
      const std::optional<std::string>& search) = 0;
  virtual base::Result<std::vector<TransactionSummary>> FindAllTransactions(
      const base::Context& ctx, const TransactionFilters& filters, const std::optional<std::string>& search) = 0;
  // The account's balance before `date`; the zero date gives the initial balance.
  virtual base::Result<base::Decimal> GetBalanceAsOf(const base::Context& ctx, std::int64_t account_id,
                                                     base::Date date) = 0;
};

}  // namespace sorlen::domain
