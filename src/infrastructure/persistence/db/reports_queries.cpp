/*
 * Builds the financial reports from `transactions`, `categories` and `accounts`: totals, sums per
 * category, budget use and account reconciliation. The arithmetic is done in SQL, and the methods
 * bind the period and map each result row to a struct. Both ends of a period are included. Whether
 * an amount is income or expense is decided by the type of its category, not by the sign of the
 * amount.
 */
#include "infrastructure/persistence/db/reports_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// Only "Ingreso" and "Egreso" count; any other category type (the old "Ajuste" row) is in
// neither total. Voided transactions and their voiding entries count like any other.
constexpr std::string_view kGetFinancialSummaryTotals = R"sql(-- name: GetFinancialSummaryTotals :one
SELECT COALESCE(SUM(CASE WHEN c.type = 'Ingreso' THEN t.amount ELSE 0 END), 0) AS total_income,
       COALESCE(SUM(CASE WHEN c.type = 'Egreso' THEN t.amount ELSE 0 END), 0) AS total_expenses
FROM transactions t
JOIN categories c ON c.id = t.category_id
WHERE t.transaction_date >= $1 AND t.transaction_date <= $2
  AND ($3::int IS NULL OR t.account_id = $3))sql";

// Equal totals are listed by name, so the order never depends on the plan.
constexpr std::string_view kGetIncomeByCategory = R"sql(-- name: GetIncomeByCategory :many
SELECT c.name, SUM(t.amount) AS total
FROM transactions t
JOIN categories c ON c.id = t.category_id
WHERE c.type = 'Ingreso'
  AND t.transaction_date >= $1 AND t.transaction_date <= $2
  AND ($3::int IS NULL OR t.account_id = $3)
GROUP BY c.name
ORDER BY total DESC, c.name ASC)sql";

// The grouping is by name, so two 'Egreso' categories that share a name become one line: totals of
// 30 and 20 show as 50. The inner join drops categories without a transaction in the period, so
// they are absent rather than listed with zero.
constexpr std::string_view kGetExpensesByCategory = R"sql(-- name: GetExpensesByCategory :many
SELECT c.name, SUM(t.amount) AS total
FROM transactions t
JOIN categories c ON c.id = t.category_id
WHERE c.type = 'Egreso'
  AND t.transaction_date >= $1 AND t.transaction_date <= $2
  AND ($3::int IS NULL OR t.account_id = $3)
GROUP BY c.name
ORDER BY total DESC, c.name ASC)sql";

// The period sits in the join, not in WHERE, so a budget without spending still has its row.
constexpr std::string_view kGetBudgetExecution = R"sql(-- name: GetBudgetExecution :many
SELECT c.id, c.name, c.monthly_budget AS budget, COALESCE(SUM(t.amount), 0) AS spent
FROM categories c
LEFT JOIN transactions t
  ON t.category_id = c.id AND t.transaction_date >= $1 AND t.transaction_date <= $2
WHERE c.type = 'Egreso' AND c.monthly_budget IS NOT NULL AND c.monthly_budget > 0
GROUP BY c.id, c.name, c.monthly_budget
ORDER BY c.name ASC, c.id ASC)sql";

// One statement, so the balances and the listed transactions come from one snapshot: a row
// per period transaction (oldest first) carrying both balances, or a single row without a
// transaction when the period is empty. "Ingreso" adds, anything else subtracts.
constexpr std::string_view kGetReconciliationData = R"sql(-- name: GetReconciliationData :many
SELECT a.initial_balance + COALESCE((
         SELECT SUM(CASE WHEN bc.type = 'Ingreso' THEN b.amount ELSE -b.amount END)
         FROM transactions b
         LEFT JOIN categories bc ON bc.id = b.category_id
         WHERE b.account_id = a.id AND b.transaction_date < $2
       ), 0) AS starting_balance,
       COALESCE(SUM(CASE WHEN p.category_type = 'Ingreso' THEN p.amount ELSE -p.amount END) OVER (), 0)
         AS net_movement,
       p.id, p.amount, p.description, p.account_id, p.category_id, p.created_at, p.updated_at, p.is_voided,
       p.voided_by_transaction_id, p.voids_transaction_id, p.transaction_date, p.transaction_number,
       p.attachment_path, p.created_by_id, p.updated_by_id, p.subtotal_15, p.subtotal_0, p.tax_amount,
       p.tax_payer_id, p.remission_guide, p.payment_method_code, p.payment_term, p.payment_time_unit,
       p.tip_amount, p.plate_number, p.original_supplier_ruc, p.original_receipt_number,
       p.total_reimbursement_base, p.total_reimbursement_tax, p.category_name, p.category_type
FROM accounts a
LEFT JOIN LATERAL (
  SELECT t.id, t.amount, t.description, t.account_id, t.category_id, t.created_at, t.updated_at, t.is_voided,
         t.voided_by_transaction_id, t.voids_transaction_id, t.transaction_date, t.transaction_number,
         t.attachment_path, t.created_by_id, t.updated_by_id, t.subtotal_15, t.subtotal_0, t.tax_amount,
         t.tax_payer_id, t.remission_guide, t.payment_method_code, t.payment_term, t.payment_time_unit,
         t.tip_amount, t.plate_number, t.original_supplier_ruc, t.original_receipt_number,
         t.total_reimbursement_base, t.total_reimbursement_tax, c.name AS category_name, c.type AS category_type
  FROM transactions t
  LEFT JOIN categories c ON c.id = t.category_id
  WHERE t.account_id = a.id AND t.transaction_date >= $2 AND t.transaction_date <= $3
) p ON TRUE
WHERE a.id = $1
ORDER BY p.transaction_date ASC, p.id ASC)sql";

// Shared by the income and expense lists, so both statements must keep the name first and the
// total second.
CategoryTotalRow ScanCategoryTotal(const Row& row) {
  return CategoryTotalRow{.Name = row.Text(0), .Total = row.NullNumeric(1)};
}

// Columns from 2 on; the transaction's id is NULL on the row of an empty period.
std::optional<ReconciliationTransactionRow> ScanReconciliationTransaction(const Row& row) {
  // The outer join fills the transaction columns with NULL when the period is empty. Returning
  // early keeps the non-optional readers below, such as Numeric and Date, from being used on those
  // columns.
  if (!row.NullInt4(2)) return std::nullopt;
  // Positions 0 and 1 belong to the two balances, so the transaction starts at 2 and ends with the
  // category type at 32. They follow the outer select list, not the one inside the LATERAL
  // subquery, which starts at t.id.
  return ReconciliationTransactionRow{
      .ID = row.Int4(2),
      .Amount = row.Numeric(3),
      .Description = row.NullText(4),
      .AccountID = row.NullInt4(5),
      .CategoryID = row.NullInt4(6),
      .CreatedAt = row.Timestamptz(7),
      .UpdatedAt = row.Timestamptz(8),
      .IsVoided = row.Bool(9),
      .VoidedByTransactionID = row.NullInt4(10),
      .VoidsTransactionID = row.NullInt4(11),
      .TransactionDate = row.Date(12),
      .TransactionNumber = row.Text(13),
      .AttachmentPath = row.NullText(14),
      .CreatedByID = row.NullInt4(15),
      .UpdatedByID = row.NullInt4(16),
      .Subtotal15 = row.Numeric(17),
      .Subtotal0 = row.Numeric(18),
      .TaxAmount = row.Numeric(19),
      .TaxPayerID = row.NullInt4(20),
      .RemissionGuide = row.NullText(21),
      .PaymentMethodCode = row.NullText(22),
      .PaymentTerm = row.NullInt4(23),
      .PaymentTimeUnit = row.NullText(24),
      .TipAmount = row.NullNumeric(25),
      .PlateNumber = row.NullText(26),
      .OriginalSupplierRuc = row.NullText(27),
      .OriginalReceiptNumber = row.NullText(28),
      .TotalReimbursementBase = row.NullNumeric(29),
      .TotalReimbursementTax = row.NullNumeric(30),
      .CategoryName = row.NullText(31),
      .CategoryType = row.NullText(32),
  };
}

}  // namespace

// The budget is the monthly figure whatever the period, so a three-month range compares three
// months of spending with one month's budget. A category with a budget of 100 and no transactions
// comes back with 0 spent. There is no account filter: spending is summed over all accounts.
base::Result<std::vector<GetBudgetExecutionRow>> ReportsQueries::GetBudgetExecution(
    const base::Context& ctx, const GetBudgetExecutionParams& arg) const {
  return Many(ctx, kGetBudgetExecution, {arg.StartDate, arg.EndDate}, [](const Row& row) {
    return GetBudgetExecutionRow{
        .ID = row.Int4(0), .Name = row.Text(1), .Budget = row.Numeric(2), .Spent = row.NullNumeric(3)};
  });
}

base::Result<std::vector<GetExpensesByCategoryRow>> ReportsQueries::GetExpensesByCategory(
    const base::Context& ctx, const GetExpensesByCategoryParams& arg) const {
  // When AccountID is bound as NULL, the test on $3 is true for all rows and the accounts are
  // summed together; otherwise the list covers that one account.
  return Many(ctx, kGetExpensesByCategory, {arg.StartDate, arg.EndDate, arg.AccountID}, ScanCategoryTotal);
}

// An aggregate without GROUP BY yields one row even when nothing matches, so an empty period gives
// 0 and 0 instead of the "no rows" error. With 'Ingreso' amounts of 100 and 50 and an 'Egreso' of
// 30, the totals are 150 and 30; the difference is not computed here.
base::Result<GetFinancialSummaryTotalsRow> ReportsQueries::GetFinancialSummaryTotals(
    const base::Context& ctx, const GetFinancialSummaryTotalsParams& arg) const {
  return One(ctx, kGetFinancialSummaryTotals, {arg.StartDate, arg.EndDate, arg.AccountID}, [](const Row& row) {
    return GetFinancialSummaryTotalsRow{.TotalIncome = row.NullNumeric(0), .TotalExpenses = row.NullNumeric(1)};
  });
}

// The counterpart of GetExpensesByCategory, with the same period and account rules. The largest
// total comes first.
base::Result<std::vector<GetIncomeByCategoryRow>> ReportsQueries::GetIncomeByCategory(
    const base::Context& ctx, const GetIncomeByCategoryParams& arg) const {
  return Many(ctx, kGetIncomeByCategory, {arg.StartDate, arg.EndDate, arg.AccountID}, ScanCategoryTotal);
}

// With an initial balance of 100, an earlier income of 50 and an earlier expense of 20, the
// starting balance is 130. If the period then holds an income of 40 and an expense of 10, the net
// movement is 30 and both rows carry 130 and 30. A transaction dated on StartDate counts in the
// period, not in the starting balance. An unknown account gives an empty list, whereas a known
// account with an empty period gives one row without a transaction.
base::Result<std::vector<GetReconciliationDataRow>> ReportsQueries::GetReconciliationData(
    const base::Context& ctx, const GetReconciliationDataParams& arg) const {
  // AccountID is $1 here and the dates are $2 and $3, unlike the other reports, where the dates
  // come first.
  return Many(ctx, kGetReconciliationData, {arg.AccountID, arg.StartDate, arg.EndDate}, [](const Row& row) {
    // The balances repeat on each row, so take them from one row and do not add them up.
    // NetMovement comes from a window over the whole result, not from a running total.
    return GetReconciliationDataRow{
        .StartingBalance = row.NullNumeric(0),
        .NetMovement = row.NullNumeric(1),
        .Transaction = ScanReconciliationTransaction(row),
    };
  });
}

}  // namespace sorlen::infrastructure::persistence::db
