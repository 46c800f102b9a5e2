#pragma once

#include <memory>

#include "domain/transaction_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Transactions, their items and reimbursements. Writes of several statements (a transaction
// with its items, a void, a revert) are atomic only inside the caller's RunInTransaction,
// which also keeps the numbering and voiding locks until it ends.
class TransactionRepositoryImpl final : public domain::TransactionRepository {
 public:
  TransactionRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status CreateTransaction(const base::Context& ctx, domain::Transaction& transaction) override;
  // Refused for a voided or voiding transaction; locks the row first, so a void running at
  // the same time either comes before (and the update is refused) or after.
  base::Status UpdateTransaction(const base::Context& ctx, domain::Transaction& transaction) override;
  base::Status UpdateAttachmentPath(const base::Context& ctx, std::int64_t id,
                                    const std::string& stored_name) override;
  base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id,
                                             const domain::User& acting_user) override;
  // Refused when the voiding transaction has an authorized receipt: a credit note the
  // authority accepted is never deleted.
  base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) override;
  base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                       const domain::TransactionOptions& options) override;
  base::Result<domain::Transaction> LockTransactionState(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                             std::int64_t transaction_id) override;
  // A page or page size below 1 is refused.
  base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const domain::TransactionFilters& filters, const std::optional<std::string>& search) override;
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters,
      const std::optional<std::string>& search) override;
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactions(
      const base::Context& ctx, const domain::TransactionFilters& filters,
      const std::optional<std::string>& search) override;
  base::Result<base::Decimal> GetBalanceAsOf(const base::Context& ctx, std::int64_t account_id,
                                             base::Date date) override;

 private:
  // Inserts the items in order and writes their new IDs back.
  base::Status InsertItems(const base::Context& ctx, std::vector<domain::TransactionItem>& items,
                           std::int64_t transaction_id, base::Timestamp now, std::string_view failure);
  // Every listing row of the filters, newest first, without a count.
  base::Result<std::vector<domain::TransactionSummary>> ListAll(const base::Context& ctx,
                                                                std::optional<std::int64_t> account_id,
                                                                const domain::TransactionFilters& filters,
                                                                const std::optional<std::string>& search);

  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
