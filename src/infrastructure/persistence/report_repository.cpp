#include "infrastructure/persistence/report_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

std::unexpected<base::Error> NotImplemented() { return base::Fail("not implemented"); }

}  // namespace

base::Result<std::vector<domain::BudgetStatus>> ReportRepositoryImpl::GetBudgetExecution(const base::Context&, base::Date, base::Date) { return NotImplemented(); }

base::Result<std::vector<domain::CategoryAmount>> ReportRepositoryImpl::GetExpensesByCategory(const base::Context&, base::Date, base::Date, std::optional<std::int64_t>) { return NotImplemented(); }

base::Result<domain::FinancialSummary> ReportRepositoryImpl::GetFinancialSummary(const base::Context&, base::Date, base::Date, std::optional<std::int64_t>) { return NotImplemented(); }

base::Result<std::vector<domain::CategoryAmount>> ReportRepositoryImpl::GetIncomeByCategory(const base::Context&, base::Date, base::Date, std::optional<std::int64_t>) { return NotImplemented(); }

base::Result<domain::Reconciliation> ReportRepositoryImpl::GetReconciliation(const base::Context&, std::int64_t, base::Date, base::Date) { return NotImplemented(); }

}  // namespace sorlen::infrastructure::persistence
