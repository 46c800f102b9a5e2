#include "infrastructure/persistence/transaction_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Status TransactionRepositoryImpl::CreateTransaction(const base::Context&, domain::Transaction&) { return NotImplemented(); }

base::Status TransactionRepositoryImpl::UpdateTransaction(const base::Context&, domain::Transaction&) { return NotImplemented(); }

base::Status TransactionRepositoryImpl::UpdateAttachmentPath(const base::Context&, std::int64_t, const std::string&) { return NotImplemented(); }

base::Result<std::int64_t> TransactionRepositoryImpl::VoidTransaction(const base::Context&, std::int64_t, const domain::User&) { return NotImplemented(); }

base::Status TransactionRepositoryImpl::RevertVoidTransaction(const base::Context&, std::int64_t) { return NotImplemented(); }

base::Result<domain::Transaction> TransactionRepositoryImpl::GetTransactionByID(const base::Context&, std::int64_t, const domain::TransactionOptions&) { return NotImplemented(); }

base::Result<std::vector<domain::TransactionItem>> TransactionRepositoryImpl::GetItemsByTransactionID(const base::Context&, std::int64_t) { return NotImplemented(); }

base::Result<domain::PaginatedResult<domain::TransactionSummary>> TransactionRepositoryImpl::FindTransactionsByAccount(const base::Context&, std::int64_t, std::int64_t, std::int64_t, const domain::TransactionFilters&, const std::optional<std::string>&) { return NotImplemented(); }

base::Result<std::vector<domain::TransactionSummary>> TransactionRepositoryImpl::FindAllTransactionsByAccount(const base::Context&, std::int64_t, const domain::TransactionFilters&, const std::optional<std::string>&) { return NotImplemented(); }

base::Result<std::vector<domain::TransactionSummary>> TransactionRepositoryImpl::FindAllTransactions(const base::Context&, const domain::TransactionFilters&, const std::optional<std::string>&) { return NotImplemented(); }

base::Result<base::Decimal> TransactionRepositoryImpl::GetBalanceAsOf(const base::Context&, std::int64_t, base::Date) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
