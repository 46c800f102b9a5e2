#include "infrastructure/persistence/recurring_transaction_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Status RecurringTransactionRepositoryImpl::Create(const base::Context&, domain::RecurringTransaction&) { return NotImplemented(); }

base::Status RecurringTransactionRepositoryImpl::Delete(const base::Context&, std::int64_t) { return NotImplemented(); }

base::Result<std::vector<domain::RecurringTransaction>> RecurringTransactionRepositoryImpl::GetAll(const base::Context&) { return NotImplemented(); }

base::Result<std::vector<domain::RecurringTransaction>> RecurringTransactionRepositoryImpl::GetAllActive(const base::Context&) { return NotImplemented(); }

base::Status RecurringTransactionRepositoryImpl::Update(const base::Context&, const domain::RecurringTransaction&) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
