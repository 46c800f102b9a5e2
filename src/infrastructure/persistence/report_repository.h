/*
 * Declares the database-backed reports: budget execution, category breakdowns, a profit summary
 * and an account reconciliation. Each call is a read that takes an inclusive-looking start and end
 * date unchanged to the query object and returns freshly built values, so nothing is cached
 * between calls. Amounts are returned as decimals.
 */
#pragma once

#include <memory>

#include "domain/report_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// The report aggregates.
class ReportRepositoryImpl final : public domain::ReportRepository {
 public:
  ReportRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Result<std::vector<domain::BudgetStatus>> GetBudgetExecution(const base::Context& ctx, base::Date start,
                                                                     base::Date end) override;
  base::Result<std::vector<domain::CategoryAmount>> GetExpensesByCategory(
      const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) override;
  base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Date start, base::Date end,
                                                             std::optional<std::int64_t> account_id) override;
  base::Result<std::vector<domain::CategoryAmount>> GetIncomeByCategory(
      const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) override;
  // Works for one required account, unlike the reports above that accept an optional one. An
  // account without rows gives zero balances and no transactions, not an error.
  base::Result<domain::Reconciliation> GetReconciliation(const base::Context& ctx, std::int64_t account_id,
                                                         base::Date start, base::Date end) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
