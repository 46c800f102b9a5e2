#pragma once

#include <memory>

#include "domain/transaction_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Transactions, their items and reimbursements.
class TransactionRepositoryImpl final : public domain::TransactionRepository {
 public:
  TransactionRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status CreateTransaction(const base::Context& ctx, domain::Transaction& transaction) override;
  base::Status UpdateTransaction(const base::Context& ctx, domain::Transaction& transaction) override;
  base::Status UpdateAttachmentPath(const base::Context& ctx, std::int64_t id, const std::string& stored_name) override;
  base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id, const domain::User& acting_user) override;
  base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) override;
  base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id, const domain::TransactionOptions& options) override;
  base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx, std::int64_t transaction_id) override;
  base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size, const domain::TransactionFilters& filters, const std::optional<std::string>& search) override;
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters, const std::optional<std::string>& search) override;
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactions(const base::Context& ctx, const domain::TransactionFilters& filters, const std::optional<std::string>& search) override;
  base::Result<base::Decimal> GetBalanceAsOf(const base::Context& ctx, std::int64_t account_id, base::Date date) override;

 private:
  std::shared_ptr<database::Pool> pool_;
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
