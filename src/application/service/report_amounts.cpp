/*
 * Keeps NaN and infinities out of reports: one function converts a single amount to a decimal, the
 * other scans a list of transactions, and both name the offending transaction in an InvalidInput
 * error.
 */
#include "application/service/report_amounts.h"

#include <cmath>
#include <string>

namespace sorlen::application::service {

namespace {

base::Error NotFinite(std::string_view transaction_number, std::string_view what) {
  return base::Error("transaction " + std::string(transaction_number) + " has " + std::string(what) +
                         " that is not a finite number",
                     base::ErrorKind::InvalidInput);
}

}  // namespace

base::Result<base::Decimal> ExactAmount(double amount, std::string_view transaction_number) {
  auto exact = base::Decimal::FromDouble(amount);
  if (!exact) return base::Fail(NotFinite(transaction_number, "an amount"));
  return *std::move(exact);
}

base::Status CheckFiniteAmounts(const std::vector<domain::Transaction>& transactions) {
  for (const domain::Transaction& t : transactions) {
    // The scan stops at the first bad value, testing a row's amount before its running balance; an
    // empty list passes.
    if (!std::isfinite(t.Amount)) return base::Fail(NotFinite(t.TransactionNumber, "an amount"));
    if (!std::isfinite(t.RunningBalance)) return base::Fail(NotFinite(t.TransactionNumber, "a running balance"));
  }
  return {};
}

}  // namespace sorlen::application::service
