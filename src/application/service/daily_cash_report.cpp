/*
 * Totals one account's day in a single pass over its listing: the text amounts become exact
 * decimals, each row goes to income or expenses, and income is also grouped by payment method
 * name. The first amount that cannot be converted ends the pass, so no partial report gets out.
 */
#include "application/service/daily_cash_report.h"

#include <algorithm>
#include <utility>

#include "application/service/listed_transaction.h"
#include "application/service/report_amounts.h"

namespace sorlen::application::service {

namespace {

// Adds one sale to its method's entry, creating the entry at the end on first sight, so entries
// keep the order of first appearance. Cash sales of 10.00 and 5.50 give one "Efectivo" entry with
// amount 15.50 and count 2.
void AddToMethod(std::vector<domain::PaymentMethodAmount>& methods, std::string name, const base::Decimal& amount) {
  auto it = std::ranges::find(methods, name, &domain::PaymentMethodAmount::MethodName);
  if (it == methods.end()) it = methods.insert(it, domain::PaymentMethodAmount{std::move(name), base::Decimal(), 0});
  it->Amount += amount;
  ++it->Count;
}

}  // namespace

std::string PaymentMethodName(std::string_view code) {
  if (code == "19") return "Tarjeta Crédito/Débito";
  if (code == "20") return "Transferencia / Otros";
  return "Efectivo";
}

base::Result<domain::DailyReport> BuildDailyReport(std::int64_t account_id, std::string account_name,
                                                   base::Timestamp now, base::Decimal opening_balance,
                                                   const std::vector<domain::TransactionSummary>& day) {
  domain::DailyReport report;
  report.AccountID = account_id;
  report.AccountName = std::move(account_name);
  report.ReportDate = now;
  report.OpeningBalance = std::move(opening_balance);
  report.Transactions.reserve(day.size());
  for (const domain::TransactionSummary& summary : day) {
    const auto amount = ExactAmount(summary.Amount, summary.TransactionNumber);
    if (!amount) return base::Fail(amount.error());
    if (summary.CategoryType == "Ingreso") {
      report.DailyIncome += *amount;
      AddToMethod(report.IncomeByMethod, PaymentMethodName(summary.PaymentMethodCode), *amount);
    } else {
      report.DailyExpenses += *amount;
    }
    // The running balance stays empty: the writers rebuild it from the opening balance.
    report.Transactions.push_back(ListedTransaction(summary));
  }
  // Opening at 100.00 with 70.00 income and 30.00 expenses gives a result of 40.00 and a closing
  // balance of 140.00.
  report.DailyProfitLoss = report.DailyIncome - report.DailyExpenses;
  report.CurrentBalance = report.OpeningBalance + report.DailyProfitLoss;
  return report;
}

}  // namespace sorlen::application::service
