#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/date.h"
#include "base/decimal.h"
#include "domain/transaction.h"

// Records of the reports; their money is exact decimal.
namespace sorlen::domain {

// The total of one category in a period.
struct CategoryAmount {
  std::string CategoryName;
  base::Decimal Amount;
};

// The income of one payment method in the daily cash report.
struct PaymentMethodAmount {
  std::string MethodName;
  base::Decimal Amount;
  std::int64_t Count = 0;
};

struct FinancialSummary {
  base::Decimal TotalIncome;
  base::Decimal TotalExpenses;
  base::Decimal NetProfitLoss;
  std::vector<CategoryAmount> IncomeByCategory;
  std::vector<CategoryAmount> ExpensesByCategory;
};

// One row of the budget execution.
struct BudgetStatus {
  std::string CategoryName;
  base::Decimal BudgetAmount;
  base::Decimal SpentAmount;
  double PercentageUsed = 0;
  base::Decimal Remaining;  // negative when over budget
  bool IsOverBudget = false;
};

// The daily cash-closing report of one account.
struct DailyReport {
  std::int64_t AccountID = 0;
  std::string AccountName;
  base::Timestamp ReportDate{};  // when the report was computed
  base::Decimal OpeningBalance;
  base::Decimal CurrentBalance;
  base::Decimal DailyIncome;
  base::Decimal DailyExpenses;
  base::Decimal DailyProfitLoss;
  std::vector<PaymentMethodAmount> IncomeByMethod;
  std::vector<Transaction> Transactions;
};

// An account reconciled over a period. The bounds are the business days the user
// chose, kept as calendar days so they never move through a time zone.
struct Reconciliation {
  std::int64_t AccountID = 0;
  base::Date StartDate;
  base::Date EndDate;
  base::Decimal StartingBalance;
  base::Decimal EndingBalance;  // the real balance the user typed
  base::Decimal CalculatedEndingBalance;
  base::Decimal Difference;
  std::vector<Transaction> Transactions;
};

}  // namespace sorlen::domain
