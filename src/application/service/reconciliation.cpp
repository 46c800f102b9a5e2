/*
 * Walks the period once, keeping a running balance that starts at the opening one and copying each
 * row into the result as it goes. Because it only adds and subtracts, the order of the rows does
 * not change the outcome. The balance the bank reports is used at the end, for the difference.
 */
#include "application/service/reconciliation.h"

#include <string>

#include "application/service/listed_transaction.h"
#include "application/service/report_amounts.h"
#include "domain/enums.h"

namespace sorlen::application::service {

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
    // The statement names a row by its id, not its number.
    const auto amount = ExactAmount(summary.Amount, std::to_string(summary.ID));
    // One unusable amount gives up the whole reconciliation; a total without that row would look
    // valid and be wrong.
    if (!amount) return base::Fail(amount.error());
    if (summary.CategoryType == domain::ToString(domain::CategoryType::Ingreso)) {
      result.CalculatedEndingBalance += *amount;
    } else {
      result.CalculatedEndingBalance -= *amount;
    }
    auto& row = result.Transactions.emplace_back(ListedTransaction(summary));
    row.AccountID = summary.AccountID;
    row.CategoryID = summary.CategoryID;
    row.RunningBalance = summary.RunningBalance;
  }
  // Negative when the bank holds less than the books say: 100 at the start, 30 of income and 50 of
  // expense give 80, and a reported 75 makes the difference -5.
  result.Difference = actual_ending_balance - result.CalculatedEndingBalance;
  return result;
}

}  // namespace sorlen::application::service
