#include "application/service/reconciliation.h"

#include <string>

#include "domain/enums.h"

namespace sorlen::application::service {

namespace {

// What the reconciliation statement shows of one listed row.
domain::Transaction FromSummary(const domain::TransactionSummary& summary) {
  domain::Transaction transaction;
  transaction.ID = summary.ID;
  transaction.TransactionNumber = summary.TransactionNumber;
  transaction.TransactionDate = summary.TransactionDate;
  transaction.Description = summary.Description;
  transaction.Amount = summary.Amount;
  transaction.AccountID = summary.AccountID;
  transaction.CategoryID = summary.CategoryID;
  transaction.RunningBalance = summary.RunningBalance;
  transaction.PaymentMethodCode = summary.PaymentMethodCode;
  transaction.IsVoided = summary.IsVoided;
  domain::Category category;
  category.Name = summary.CategoryName;
  category.Type = summary.CategoryType;
  transaction.Category = std::move(category);
  return transaction;
}

}  // namespace

base::Result<domain::Reconciliation> Reconcile(std::int64_t account_id, base::Date start_date, base::Date end_date,
                                               const base::Decimal& starting_balance,
                                               const base::Decimal& actual_ending_balance,
                                               const std::vector<domain::TransactionSummary>& period) {
  domain::Reconciliation result;
  result.AccountID = account_id;
  result.StartDate = start_date;
  result.EndDate = end_date;
  result.StartingBalance = starting_balance;
  result.EndingBalance = actual_ending_balance;
  result.CalculatedEndingBalance = starting_balance;
  result.Transactions.reserve(period.size());
  for (const auto& summary : period) {
    const auto amount = base::Decimal::FromDouble(summary.Amount);
    if (!amount) {
      return base::Fail("transaction " + std::to_string(summary.ID) + " has an amount that is not a finite number",
                        base::ErrorKind::InvalidInput);
    }
    if (summary.CategoryType == domain::ToString(domain::CategoryType::Ingreso)) {
      result.CalculatedEndingBalance += *amount;
    } else {
      result.CalculatedEndingBalance -= *amount;
    }
    result.Transactions.push_back(FromSummary(summary));
  }
  result.Difference = actual_ending_balance - result.CalculatedEndingBalance;
  return result;
}

}  // namespace sorlen::application::service
