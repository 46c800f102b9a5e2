/*
 * Checks that running balances start from the opening balance at the oldest row, the last in the
 * list, and add up toward the newest, the first. The expected figures come from hand-worked lists
 * and from the closing balance that the sample builder adds up by itself. The cases also pin down
 * which rows add and which take away, that the sums are decimal, and that balances already stored
 * on the rows have no influence.
 */
#include "application/report/running_balances.h"

#include <gtest/gtest.h>

#include <vector>

#include "application/report/report_samples.h"

namespace sorlen::application::report {
namespace {

using namespace testing;

std::vector<base::Decimal> DailyBalances(const domain::DailyReport& report) {
  return RunningBalances(report.OpeningBalance, report.Transactions);
}

TEST(RunningBalancesTest, RunFromTheOpeningBalanceUpTheNewestFirstList) {
  // Oldest last: +300 gives 1300, +45.50 gives 1345.50, -100 gives 1245.50.
  const std::vector<base::Decimal> want = {Dec("1245.50"), Dec("1345.50"), Dec("1300.00")};
  EXPECT_EQ(DailyBalances(SeededDailyReport()), want);
}

TEST(RunningBalancesTest, NewestRowShowsTheClosingBalance) {
  for (int rows : {1, 2, 29, 300}) {
    const domain::DailyReport report = DailyReportWithRows(rows);
    const auto balances = DailyBalances(report);
    ASSERT_EQ(balances.size(), report.Transactions.size()) << rows;
    // The two figures are reached separately: with 2 rows the builder adds 500.00 + 20.10 + 7.35 =
    // 527.45, and the walk up the list must end on the same value.
    EXPECT_EQ(balances.front(), report.CurrentBalance) << rows;
    // Each step differs from the one below it by exactly that row's amount.
    for (std::size_t i = 0; i + 1 < balances.size(); ++i) {
      // Abs() is needed because an expense makes the step negative. The oldest row is left out, as
      // the opening balance below it is not in the list.
      const auto step = (balances[i] - balances[i + 1]).Abs();
      EXPECT_EQ(step, *base::Decimal::FromDouble(report.Transactions[i].Amount)) << rows << " rows, row " << i;
    }
  }
}

TEST(RunningBalancesTest, OnlyExactIncomeAddsAndSumsStayExact) {
  domain::DailyReport report = DailyReportOf(Dec("0"), {});
  // The rows are set after the report is built, so its totals stay at zero; only the opening
  // balance and the rows matter here.
  report.Transactions = {
      Tx(5, "x", 0.2, "sin categoría", std::nullopt),
      Tx(4, "x", 0.1, "ingreso en minúsculas", Category("Ventas", "ingreso")),
      Tx(3, "x", 0.1, "ajuste", Category("Ajuste", "Ajuste")),
      Tx(2, "x", 0.2, "venta", Category("Ventas", "Ingreso")),
      Tx(1, "x", 0.1, "venta", Category("Ventas", "Ingreso")),
  };
  // From the oldest: +0.1, +0.2, then three rows that take away.
  const std::vector<base::Decimal> want = {Dec("-0.1"), Dec("0.1"), Dec("0.2"), Dec("0.3"), Dec("0.1")};
  EXPECT_EQ(DailyBalances(report), want);
}

TEST(RunningBalancesTest, ContinueFromTheOpeningBalanceWhateverTheRowsRecorded) {
  // A period's listing, newest first, with the running balances it got from an initial
  // balance of 0: a sale voided by its counter-entry, an adjustment and an expense.
  std::vector<domain::Transaction> period = {
      Tx(4, "EGR-4", 30, "anula la venta", Category("Anular Transacción E", "Egreso")),
      Tx(3, "ING-3", 30, "venta anulada", Category("Ventas", "Ingreso")),
      Tx(2, "ING-2", 5, "ajuste", Category("Ajuste por Reconciliación", "Ingreso")),
      Tx(1, "EGR-1", 12.5, "gasto", Category("Suministros", "Egreso")),
  };
  period[1].IsVoided = true;
  period[0].VoidsTransactionID = 3;
  // Worked from 0, oldest first: -12.5, then +5 gives -7.5, +30 gives 22.5, -30 gives -7.5.
  const double recorded[] = {-7.5, 22.5, -7.5, -12.5};
  for (std::size_t i = 0; i < period.size(); ++i) period[i].RunningBalance = recorded[i];

  struct Case {
    const char* opening;
    std::vector<base::Decimal> want;
  };
  const Case cases[] = {
      {"1000.25", {Dec("992.75"), Dec("1022.75"), Dec("992.75"), Dec("987.75")}},
      {"0", {Dec("-7.5"), Dec("22.5"), Dec("-7.5"), Dec("-12.5")}},
      {"-100", {Dec("-107.5"), Dec("-77.5"), Dec("-107.5"), Dec("-112.5")}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunningBalances(Dec(c.opening), period), c.want) << c.opening;
}

TEST(RunningBalancesTest, EmptyDayHasNoBalances) {
  EXPECT_TRUE(DailyBalances(DailyReportOf(Dec("10"), {})).empty());
}

}  // namespace
}  // namespace sorlen::application::report
