#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/context.h"
#include "base/date.h"
#include "base/error.h"
#include "domain/report_records.h"

namespace sorlen::domain {

// Aggregates of the reports. Periods are calendar days, both bounds included; callers
// holding instants pass their local days. No account means every account.
class ReportRepository {
 public:
  virtual ~ReportRepository() = default;

  // Expense categories with a monthly budget above zero.
  virtual base::Result<std::vector<BudgetStatus>> GetBudgetExecution(const base::Context& ctx, base::Date start,
                                                                     base::Date end) = 0;
  // By total, highest first.
  virtual base::Result<std::vector<CategoryAmount>> GetExpensesByCategory(
      const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) = 0;
  // The totals only; the per-category lists stay empty.
  virtual base::Result<FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Date start,
                                                             base::Date end,
                                                             std::optional<std::int64_t> account_id) = 0;
  virtual base::Result<std::vector<CategoryAmount>> GetIncomeByCategory(
      const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) = 0;
  // Starting and calculated ending balances and the period's transactions; the ending
  // balance and the difference are left to the caller.
  virtual base::Result<Reconciliation> GetReconciliation(const base::Context& ctx, std::int64_t account_id,
                                                         base::Date start, base::Date end) = 0;
};

}  // namespace sorlen::domain
