/*
 * Declares the typed face of five report statements: a caller fills a parameter struct with a
 * range of dates, hands it with a context to a method of the query class, and gets back an error
 * or the rows. The totals come as one row, the other reports as a vector. Reports of the same
 * shape share one struct under several alias names, so the compiler does not tell income arguments
 * or rows from expense ones. Optional amounts keep a NULL from the database apart from a real
 * zero, and it is left to the caller to choose how to show the difference.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// A period of calendar days, both included, of one account or of all (no account).
struct PeriodParams {
  base::Date StartDate;
  base::Date EndDate;
  std::optional<std::int64_t> AccountID;
};
using GetFinancialSummaryTotalsParams = PeriodParams;
using GetIncomeByCategoryParams = PeriodParams;
using GetExpensesByCategoryParams = PeriodParams;

// The two totals are independent: one may be absent while the other holds a value, so test each
// before computing a difference.
struct GetFinancialSummaryTotalsRow {
  std::optional<base::Decimal> TotalIncome;
  std::optional<base::Decimal> TotalExpenses;
};

// Nothing here says whether the total is income or expense; that is known only from the method
// that returned the row.
struct CategoryTotalRow {
  std::string Name;
  std::optional<base::Decimal> Total;
};
using GetIncomeByCategoryRow = CategoryTotalRow;
using GetExpensesByCategoryRow = CategoryTotalRow;

// Unlike PeriodParams this has no account, so a budget report cannot be narrowed to one through
// these arguments.
struct GetBudgetExecutionParams {
  base::Date StartDate;
  base::Date EndDate;
};

struct GetBudgetExecutionRow {
  std::int32_t ID = 0;
  std::string Name;
  base::Decimal Budget;
  // Absent is not the same as 0 here, while Budget has a value on every row; unwrap this before
  // subtracting it from Budget.
  std::optional<base::Decimal> Spent;
};

struct GetReconciliationDataParams {
  // A plain number, not an optional as in PeriodParams: reconciliation works on one account and
  // has no form for "all accounts".
  std::int64_t AccountID = 0;
  base::Date StartDate;
  base::Date EndDate;
};

// One transaction of a reconciled period: every column of `transactions` with the name and
// type of its category.
struct ReconciliationTransactionRow {
  std::int32_t ID = 0;
  base::Decimal Amount;
  std::optional<std::string> Description;
  // Narrower than the 64-bit AccountID of the parameters; widen this one when comparing, not the
  // other way round.
  std::optional<std::int32_t> AccountID;
  std::optional<std::int32_t> CategoryID;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
  bool IsVoided = false;
  std::optional<std::int32_t> VoidedByTransactionID;
  std::optional<std::int32_t> VoidsTransactionID;
  base::Date TransactionDate;
  std::string TransactionNumber;
  std::optional<std::string> AttachmentPath;
  std::optional<std::int32_t> CreatedByID;
  std::optional<std::int32_t> UpdatedByID;
  base::Decimal Subtotal15;
  base::Decimal Subtotal0;
  base::Decimal TaxAmount;
  std::optional<std::int32_t> TaxPayerID;
  std::optional<std::string> RemissionGuide;
  std::optional<std::string> PaymentMethodCode;
  std::optional<std::int32_t> PaymentTerm;
  std::optional<std::string> PaymentTimeUnit;
  std::optional<base::Decimal> TipAmount;
  std::optional<std::string> PlateNumber;
  std::optional<std::string> OriginalSupplierRuc;
  std::optional<std::string> OriginalReceiptNumber;
  std::optional<base::Decimal> TotalReimbursementBase;
  std::optional<base::Decimal> TotalReimbursementTax;
  // Optional apart from CategoryID, so check the name and the type themselves before use.
  std::optional<std::string> CategoryName;
  std::optional<std::string> CategoryType;
};

// The balances repeat on every row; an account with no transaction in the period gives one
// row without a transaction, and an unknown account none.
struct GetReconciliationDataRow {
  std::optional<base::Decimal> StartingBalance;
  // Take this from one row and do not add it up: with three transactions and a net movement of 50,
  // the three rows each carry 50, and a sum would give 150.
  std::optional<base::Decimal> NetMovement;
  std::optional<ReconciliationTransactionRow> Transaction;
};

// The report aggregates.
class ReportsQueries : public QueryFamily {
 public:
  base::Result<std::vector<GetBudgetExecutionRow>> GetBudgetExecution(const base::Context& ctx,
                                                                      const GetBudgetExecutionParams& arg) const;
  base::Result<std::vector<GetExpensesByCategoryRow>> GetExpensesByCategory(
      const base::Context& ctx, const GetExpensesByCategoryParams& arg) const;
  base::Result<GetFinancialSummaryTotalsRow> GetFinancialSummaryTotals(
      const base::Context& ctx, const GetFinancialSummaryTotalsParams& arg) const;
  base::Result<std::vector<GetIncomeByCategoryRow>> GetIncomeByCategory(const base::Context& ctx,
                                                                        const GetIncomeByCategoryParams& arg) const;
  // Check that the vector is not empty before reading the balances from its first row, and check
  // Transaction before listing it: a vector of one row can mean one transaction or none.
  base::Result<std::vector<GetReconciliationDataRow>> GetReconciliationData(
      const base::Context& ctx, const GetReconciliationDataParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
