/*
 * Checks the running balances computed for a daily report, whose transactions are listed newest
 * first. The result is parallel to that list, so the sum starts from the opening balance at its
 * last entry and ends on the closing balance at its first. The comparisons use exact decimals, so
 * no tolerance is needed.
 */
#include "application/report/daily_balances.h"

#include <gtest/gtest.h>

#include <vector>

#include "application/report/report_samples.h"

namespace sorlen::application::report {
namespace {

using namespace testing;

TEST(DailyBalancesTest, RunFromTheOpeningBalanceUpTheNewestFirstList) {
  // Oldest last: +300 gives 1300, +45.50 gives 1345.50, -100 gives 1245.50.
  const std::vector<base::Decimal> want = {Dec("1245.50"), Dec("1345.50"), Dec("1300.00")};
  EXPECT_EQ(DailyRunningBalances(SeededDailyReport()), want);
}

TEST(DailyBalancesTest, NewestRowShowsTheClosingBalance) {
  for (int rows : {1, 2, 29, 300}) {
    const domain::DailyReport report = DailyReportWithRows(rows);
    const auto balances = DailyRunningBalances(report);
    // Fatal, since front() on an empty vector is undefined.
    ASSERT_EQ(balances.size(), report.Transactions.size()) << rows;
    EXPECT_EQ(balances.front(), report.CurrentBalance) << rows;
    // Each step differs from the one below it by exactly that row's amount.
    for (std::size_t i = 0; i + 1 < balances.size(); ++i) {
      // Amounts here carry no sign, so the step is compared by size: up for income, down for the
      // rest.
      const auto step = (balances[i] - balances[i + 1]).Abs();
      EXPECT_EQ(step, *base::Decimal::FromDouble(report.Transactions[i].Amount)) << rows << " rows, row " << i;
    }
  }
}

TEST(DailyBalancesTest, OnlyExactIncomeAddsAndSumsStayExact) {
  domain::DailyReport report = DailyReportOf(Dec("0"), {});
  // Only the type spelled exactly Ingreso adds; lower case, another type or no category subtracts.
  // In doubles, 0.1 + 0.2 would miss 0.3.
  report.Transactions = {
      Tx(5, "x", 0.2, "sin categoría", std::nullopt),
      Tx(4, "x", 0.1, "ingreso en minúsculas", Category("Ventas", "ingreso")),
      Tx(3, "x", 0.1, "ajuste", Category("Ajuste", "Ajuste")),
      Tx(2, "x", 0.2, "venta", Category("Ventas", "Ingreso")),
      Tx(1, "x", 0.1, "venta", Category("Ventas", "Ingreso")),
  };
  // From the oldest: +0.1, +0.2, then three rows that take away.
  const std::vector<base::Decimal> want = {Dec("-0.1"), Dec("0.1"), Dec("0.2"), Dec("0.3"), Dec("0.1")};
  EXPECT_EQ(DailyRunningBalances(report), want);
}

TEST(DailyBalancesTest, EmptyDayHasNoBalances) {
  EXPECT_TRUE(DailyRunningBalances(DailyReportOf(Dec("10"), {})).empty());
}

}  // namespace
}  // namespace sorlen::application::report
