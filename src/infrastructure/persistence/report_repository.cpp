/*
 * Builds the financial reports from aggregate queries. Each method runs one query for a date
 * range, wraps a failure with its own message and turns the rows into domain values. Sums stay
 * exact decimals throughout; only the budget percentage becomes a double. The category reports
 * share ToCategoryAmounts, while net result, remaining budget and ending balance are derived here
 * from the queried figures, so they agree with the numbers reported beside them.
 */
#include "infrastructure/persistence/report_repository.h"

#include "infrastructure/persistence/mappers.h"
#include "infrastructure/persistence/transaction_mapping.h"

namespace sorlen::infrastructure::persistence {

namespace {

// Shared by the income and expense reports, which differ only in their query and failure text.
// Rows keep the query's order, and a NULL total becomes 0.
base::Result<std::vector<domain::CategoryAmount>> ToCategoryAmounts(
    base::Result<std::vector<db::CategoryTotalRow>> rows, std::string_view failure) {
  if (!rows) return base::Wrap(rows.error(), failure);
  std::vector<domain::CategoryAmount> amounts;
  amounts.reserve(rows->size());
  for (const auto& row : *rows) {
    amounts.push_back({.CategoryName = row.Name, .Amount = MapNumericToDecimal(row.Total)});
  }
  return amounts;
}

// With a budget of 100 and 120 spent, the share is 1.2, the percentage 120, Remaining -20 and
// IsOverBudget true. Spending exactly the budget is not over it. A NULL Spent counts as 0.
domain::BudgetStatus ToBudgetStatus(const db::GetBudgetExecutionRow& row) {
  const auto spent = MapNumericToDecimal(row.Spent);
  double percentage = 0;
  // When the division yields no value the percentage stays 0; IsOverBudget compares the amounts
  // directly and does not depend on it.
  if (auto share = spent.Div(row.Budget, 16)) percentage = share->ToDouble() * 100;
  return domain::BudgetStatus{
      .CategoryName = row.Name,
      .BudgetAmount = row.Budget,
      .SpentAmount = spent,
      .PercentageUsed = percentage,
      .Remaining = row.Budget - spent,
      .IsOverBudget = spent > row.Budget,
  };
}

// A NULL column leaves its field empty, as the transaction reads do.
domain::Transaction ToTransaction(const db::ReconciliationTransactionRow& row) {
  auto transaction = MapTransactionColumns(row);
  // Only the name and type are filled in; the category's other fields keep their defaults.
  domain::Category category;
  category.Name = MapTextToString(row.CategoryName);
  category.Type = MapTextToString(row.CategoryType);
  transaction.Category = category;
  return transaction;
}

}  // namespace

base::Result<std::vector<domain::BudgetStatus>> ReportRepositoryImpl::GetBudgetExecution(const base::Context& ctx,
                                                                                         base::Date start,
                                                                                         base::Date end) {
  auto rows = queries_.GetBudgetExecution(ctx, {.StartDate = start, .EndDate = end});
  if (!rows) return base::Wrap(rows.error(), "failed to get budget execution");
  std::vector<domain::BudgetStatus> statuses;
  statuses.reserve(rows->size());
  for (const auto& row : *rows) statuses.push_back(ToBudgetStatus(row));
  return statuses;
}

base::Result<std::vector<domain::CategoryAmount>> ReportRepositoryImpl::GetExpensesByCategory(
    const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) {
  return ToCategoryAmounts(
      queries_.GetExpensesByCategory(ctx, {.StartDate = start, .EndDate = end, .AccountID = account_id}),
      "failed to get expenses breakdown");
}

// The totals are two separate sums, both taken as amounts to be subtracted: income 500 and
// expenses 700 give a net of -200. A NULL sum reads as 0, so a period without income or expenses
// still gives a full summary. An absent account_id is passed on as absent.
base::Result<domain::FinancialSummary> ReportRepositoryImpl::GetFinancialSummary(
    const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) {
  auto totals = queries_.GetFinancialSummaryTotals(ctx, {.StartDate = start, .EndDate = end, .AccountID = account_id});
  if (!totals) return base::Wrap(totals.error(), "failed to get financial summary totals");
  domain::FinancialSummary summary;
  summary.TotalIncome = MapNumericToDecimal(totals->TotalIncome);
  summary.TotalExpenses = MapNumericToDecimal(totals->TotalExpenses);
  summary.NetProfitLoss = summary.TotalIncome - summary.TotalExpenses;
  return summary;
}

base::Result<std::vector<domain::CategoryAmount>> ReportRepositoryImpl::GetIncomeByCategory(
    const base::Context& ctx, base::Date start, base::Date end, std::optional<std::int64_t> account_id) {
  return ToCategoryAmounts(
      queries_.GetIncomeByCategory(ctx, {.StartDate = start, .EndDate = end, .AccountID = account_id}),
      "failed to get income breakdown");
}

// The account's figures and its transactions come from one query. The starting balance and net
// movement are read from the first row alone, then the rows are walked for their transactions. A
// starting balance of 100 with a net movement of -30 gives a calculated ending balance of 70.
base::Result<domain::Reconciliation> ReportRepositoryImpl::GetReconciliation(const base::Context& ctx,
                                                                             std::int64_t account_id, base::Date start,
                                                                             base::Date end) {
  auto rows = queries_.GetReconciliationData(ctx, {.AccountID = account_id, .StartDate = start, .EndDate = end});
  if (!rows) return base::Wrap(rows.error(), "failed to query for reconciliation");
  domain::Reconciliation reconciliation;
  reconciliation.AccountID = account_id;
  reconciliation.StartDate = start;
  reconciliation.EndDate = end;
  // No row: the account does not exist, and its reconciliation starts from 0.
  if (!rows->empty()) {
    reconciliation.StartingBalance = MapNumericToDecimal(rows->front().StartingBalance);
    reconciliation.CalculatedEndingBalance =
        reconciliation.StartingBalance + MapNumericToDecimal(rows->front().NetMovement);
  }
  // A row may carry the balances without a transaction; skipping it keeps an empty entry out of
  // the list while the balances above still count.
  for (const auto& row : *rows) {
    if (row.Transaction) reconciliation.Transactions.push_back(ToTransaction(*row.Transaction));
  }
  return reconciliation;
}

}  // namespace sorlen::infrastructure::persistence
