#include "application/report/daily_balances.h"

namespace sorlen::application::report {

std::vector<base::Decimal> DailyRunningBalances(const domain::DailyReport& report) {
  const auto& transactions = report.Transactions;
  std::vector<base::Decimal> balances(transactions.size());
  base::Decimal balance = report.OpeningBalance;
  for (std::size_t i = transactions.size(); i-- > 0;) {
    const domain::Transaction& t = transactions[i];
    // Stored amounts are finite; the fallback only keeps a broken row from breaking the sum.
    const base::Decimal amount = base::Decimal::FromDouble(t.Amount).value_or(base::Decimal());
    const bool income = t.Category && t.Category->Type == "Ingreso";
    balance = income ? balance + amount : balance - amount;
    balances[i] = balance;
  }
  return balances;
}

}  // namespace sorlen::application::report
