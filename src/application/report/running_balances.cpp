#include "application/report/running_balances.h"

namespace sorlen::application::report {

std::vector<base::Decimal> RunningBalances(const base::Decimal& opening,
                                           const std::vector<domain::Transaction>& newest_first) {
  std::vector<base::Decimal> balances(newest_first.size());
  base::Decimal balance = opening;
  for (std::size_t i = newest_first.size(); i-- > 0;) {
    const domain::Transaction& t = newest_first[i];
    // Stored amounts are finite; the fallback only keeps a broken row from breaking the sum.
    const base::Decimal amount = base::Decimal::FromDouble(t.Amount).value_or(base::Decimal());
    const bool income = t.Category && t.Category->Type == "Ingreso";
    balance = income ? balance + amount : balance - amount;
    balances[i] = balance;
  }
  return balances;
}

}  // namespace sorlen::application::report
