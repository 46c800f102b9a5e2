/*
 * Checks the figures the report service computes and how it behaves when a read fails. Each test
 * seeds rows, in SetUp or in its body, asks the service for a daily report, financial summary,
 * budget overview or reconciliation, and compares the result with sums worked out by hand.
 * Failures come from two sources: a wrapper with chosen reads broken, which shows what the service
 * does with an error, and a canceled context over the real repositories, which shows the full
 * message. Expected amounts are written as text and parsed with Dec, so they are compared as
 * decimals and not as rounded doubles.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <iomanip>
#include <string>
#include <vector>

#include "report_service_fixture.h"

namespace sorlen::application::service {
namespace {

using namespace std::chrono_literals;
using report::testing::Day;
using report::testing::LocalTime;
using testing::Dec;
using testing::FaultyUnitOfWork;

// Joins the rows in the order received, as in "Ventas=185;Servicios=40.1;", so a single comparison
// covers order, names and amounts. An empty list gives an empty string.
std::string Names(const std::vector<domain::CategoryAmount>& amounts) {
  std::string text;
  for (const auto& a : amounts) text += a.CategoryName + "=" + a.Amount.ToString() + ";";
  return text;
}

// Seeds nothing by itself: tests that need the standard day call SeedDay, and the one about a
// quiet account adds only its own row.
class ReportServiceFiguresTest : public testing::ReportServiceTest {};

TEST_F(ReportServiceFiguresTest, DailyReportOfASeededDay) {
  const std::int64_t caja = SeedDay();
  // The report carries the time it was made, which can't be known in advance, so it is held
  // between a reading before the call and one after it.
  const auto before = base::Now();
  const auto report = service_->GenerateDailyReport(ctx_, caja);
  ASSERT_TRUE(report) << report.error().Message();

  EXPECT_EQ(report->AccountID, caja);
  EXPECT_EQ(report->AccountName, "Caja Principal");
  EXPECT_GE(report->ReportDate, before);
  EXPECT_LE(report->ReportDate, base::Now());
  EXPECT_EQ(report->OpeningBalance, Dec("1000"));
  EXPECT_EQ(report->DailyIncome, Dec("365.5"));
  EXPECT_EQ(report->DailyExpenses, Dec("120"));
  // 365.50 - 120.00 = 245.50, and added to the opening 1000.00 that gives the closing 1245.50.
  EXPECT_EQ(report->DailyProfitLoss, Dec("245.5"));
  EXPECT_EQ(report->CurrentBalance, Dec("1245.5"));

  // The loop below accepts the two methods in either order, so the size is fixed first. The
  // expense rows add no entry here.
  ASSERT_EQ(report->IncomeByMethod.size(), 2u);
  for (const auto& method : report->IncomeByMethod) {
    if (method.MethodName == "Tarjeta Crédito/Débito") {
      EXPECT_EQ(method.Amount, Dec("300"));
      EXPECT_EQ(method.Count, 1);
    } else {
      EXPECT_EQ(method.MethodName, "Efectivo");
      EXPECT_EQ(method.Amount, Dec("65.5"));  // "01" and the empty code
      EXPECT_EQ(method.Count, 2);
    }
  }

  // Newest first; the voided sale and its voiding row both listed.
  std::vector<std::string> numbers;
  for (const auto& t : report->Transactions) numbers.push_back(t.TransactionNumber);
  // T-1 and T-2 are from yesterday, T-8 is tomorrow's and T-9 belongs to the other account. The
  // five left share one date, so their order is the reverse of insertion.
  EXPECT_EQ(numbers, (std::vector<std::string>{"T-7", "T-6", "T-5", "T-4", "T-3"}));
  const auto& voiding = report->Transactions[0];
  EXPECT_EQ(voiding.Amount, 20);
  ASSERT_TRUE(voiding.Category.has_value());
  EXPECT_EQ(voiding.Category->Name, "Anular Transacción E");
  EXPECT_EQ(voiding.Category->Type, "Egreso");
  // Tx stored the link to T-6 in this row, but the report is expected to leave the field empty.
  EXPECT_FALSE(voiding.VoidsTransactionID.has_value());
  // Index 1 is T-6, flagged by the update in Tx; index 4 below is T-3, the card sale.
  EXPECT_TRUE(report->Transactions[1].IsVoided);
  EXPECT_EQ(report->Transactions[4].PaymentMethodCode, "19");
  EXPECT_EQ(report->Transactions[4].TransactionDate, base::Date::Today());
  EXPECT_EQ(report->Transactions[4].Description, "Movimiento T-3");
}

TEST_F(ReportServiceFiguresTest, DailyReportOfADayWithoutTransactions) {
  // With no rows to add or subtract, the initial balance is both the opening and the current one.
  const std::int64_t quiet = Account("Caja Vacía", "42.10");
  const auto report = service_->GenerateDailyReport(ctx_, quiet);
  ASSERT_TRUE(report) << report.error().Message();
  EXPECT_EQ(report->OpeningBalance, Dec("42.1"));
  EXPECT_EQ(report->CurrentBalance, Dec("42.1"));
  EXPECT_TRUE(report->DailyIncome.IsZero());
  EXPECT_TRUE(report->DailyExpenses.IsZero());
  EXPECT_TRUE(report->IncomeByMethod.empty());
  EXPECT_TRUE(report->Transactions.empty());
}

TEST_F(ReportServiceFiguresTest, DailyReportWithoutTheAccountName) {
  const std::int64_t caja = SeedDay();
  // Only the name depends on this read, so its failure puts a placeholder in AccountName and the
  // figures stay the same.
  const auto report = ServiceWith({.account_read = true})->GenerateDailyReport(ctx_, caja);
  ASSERT_TRUE(report) << report.error().Message();
  EXPECT_EQ(report->AccountName, "Caja / Banco Desconocido");
  EXPECT_EQ(report->CurrentBalance, Dec("1245.5"));
}

TEST_F(ReportServiceFiguresTest, DailyReportFailures) {
  const std::int64_t caja = SeedDay();
  // An id that no seeded account has. The message gains a prefix, yet IsNoRows still recognizes
  // the cause, so callers can tell a missing account from other errors.
  const auto missing = service_->GenerateDailyReport(ctx_, caja + 1000);
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().Message().starts_with("failed to get current balance: ")) << missing.error().Message();
  EXPECT_TRUE(base::IsNoRows(missing.error())) << missing.error().Message();

  const auto canceled = service_->GenerateDailyReport(Canceled(), caja);
  ASSERT_FALSE(canceled);
  EXPECT_TRUE(base::IsCanceled(canceled.error())) << canceled.error().Message();
}

class ReportFinancialSummaryTest : public testing::ReportServiceTest {
 protected:
  // January over both accounts: income 100 + 40.10 + 60 + 25 = 225.10, expenses 30.05 + 200 + 25 =
  // 255.05, net -29.95. The tests below repeat these sums, so a new January row changes several
  // expected values.
  void SetUp() override {
    caja_ = Account("Caja", "0");
    banco_ = Account("Banco", "0");
    vacia_ = Account("Vacía", "0");
    const auto ventas = Category("Ventas", "Ingreso");
    const auto servicios = Category("Servicios", "Ingreso");
    const auto suministros = Category("Suministros", "Egreso");
    const auto arriendo = Category("Arriendo", "Egreso");
    const auto ajuste = Category("Ajuste manual", "Ajuste");
    Tx(caja_, ventas, "100", Day(2026, 1, 1));
    Tx(caja_, servicios, "40.10", Day(2026, 1, 15));
    // Dated on the last day of the period, so it is counted only if that whole day is included.
    Tx(banco_, ventas, "60", Day(2026, 1, 31));
    Tx(caja_, suministros, "30.05", Day(2026, 1, 10));
    Tx(banco_, arriendo, "200", Day(2026, 1, 20));
    // Its type is neither Ingreso nor Egreso, so the 500 must show up in no total and no
    // breakdown.
    Tx(caja_, ajuste, "500", Day(2026, 1, 12));
    // This row and the next lie one day outside January on either side, and their size makes a
    // slip at a boundary easy to see.
    Tx(caja_, ventas, "1000", Day(2025, 12, 31));
    Tx(caja_, suministros, "1000", Day(2026, 2, 1));
    // The voided sale stays in income and the voiding row is an expense, so the 25 appears on both
    // sides and cancels out in the net.
    const auto voided = Tx(caja_, ventas, "25", Day(2026, 1, 5));
    Tx(caja_, SystemCategory("Anular Transacción E", "Egreso"), "25", Day(2026, 1, 6), "01", voided);
  }
  std::int64_t caja_ = 0, banco_ = 0, vacia_ = 0;
};

TEST_F(ReportFinancialSummaryTest, CountsIngresoAsIncomeAndEgresoAsExpenseOnly) {
  const auto january = LocalTime(2026, 1, 1, 0, 0, 0);
  // The end is an instant at 00:00: its day counts whole.
  const auto january_end = LocalTime(2026, 1, 31, 0, 0, 0);
  // A missing account means all accounts together. The breakdown strings list the largest amount
  // first: Ventas is 100 + 60 + 25 = 185, ahead of Servicios with 40.1.
  struct Case {
    const char* what;
    base::Timestamp start, end;
    std::optional<std::int64_t> account;
    const char *income, *expenses, *net, *by_income, *by_expense;
  };
  const Case cases[] = {
      {"every account; Ajuste in neither; the void in both", january, january_end, std::nullopt, "225.1", "255.05",
       "-29.95", "Ventas=185;Servicios=40.1;", "Arriendo=200;Suministros=30.05;Anular Transacción E=25;"},
      {"one account", january, january_end, caja_, "165.1", "55.05", "110.05", "Ventas=125;Servicios=40.1;",
       "Suministros=30.05;Anular Transacción E=25;"},
      {"the other account", january, january_end, banco_, "60", "200", "-140", "Ventas=60;", "Arriendo=200;"},
      {"an account without transactions", january, january_end, vacia_, "0", "0", "0", "", ""},
      {"one day, 00:00:00 to 23:59:59", january, LocalTime(2026, 1, 1, 23, 59, 59), std::nullopt, "100", "0", "100",
       "Ventas=100;", ""},
  };
  for (const auto& c : cases) {
    const auto summary = service_->GetFinancialSummary(ctx_, c.start, c.end, c.account);
    ASSERT_TRUE(summary) << c.what << ": " << summary.error().Message();
    EXPECT_EQ(summary->TotalIncome, Dec(c.income)) << c.what << ": " << summary->TotalIncome.ToString();
    EXPECT_EQ(summary->TotalExpenses, Dec(c.expenses)) << c.what << ": " << summary->TotalExpenses.ToString();
    EXPECT_EQ(summary->NetProfitLoss, Dec(c.net)) << c.what << ": " << summary->NetProfitLoss.ToString();
    EXPECT_EQ(Names(summary->IncomeByCategory), c.by_income) << c.what;
    EXPECT_EQ(Names(summary->ExpensesByCategory), c.by_expense) << c.what;
  }
}

// Losing one breakdown does not fail the call: the totals and the other breakdown are still right,
// and the log is where the loss shows.
TEST_F(ReportFinancialSummaryTest, AFailedBreakdownIsLoggedAndLeftEmpty) {
  const auto start = LocalTime(2026, 1, 1, 0, 0, 0);
  const auto end = LocalTime(2026, 1, 31, 0, 0, 0);
  struct Case {
    const char* what;
    FaultyUnitOfWork::Faults faults;
    const char *by_income, *by_expense, *log;
  };
  const Case cases[] = {
      {"income breakdown", {.income_breakdown = true}, "", "Arriendo=200;Suministros=30.05;Anular Transacción E=25;",
       "Failed to get income breakdown: income: connection reset"},
      {"expenses breakdown", {.expenses_breakdown = true}, "Ventas=185;Servicios=40.1;", "",
       "Failed to get expenses breakdown: expenses: connection reset"},
  };
  for (const auto& c : cases) {
    const auto summary = ServiceWith(c.faults)->GetFinancialSummary(ctx_, start, end, std::nullopt);
    ASSERT_TRUE(summary) << c.what << ": " << summary.error().Message();
    EXPECT_EQ(summary->TotalIncome, Dec("225.1")) << c.what;
    EXPECT_EQ(summary->TotalExpenses, Dec("255.05")) << c.what;
    EXPECT_EQ(Names(summary->IncomeByCategory), c.by_income) << c.what;
    EXPECT_EQ(Names(summary->ExpensesByCategory), c.by_expense) << c.what;
    // The log is shared by the cases, but each looks for a different message, so an entry left by
    // the first can't satisfy the second.
    EXPECT_NE(LogText().find(c.log), std::string::npos) << c.what << "\n" << LogText();
  }

  // Totals are required, so this failure ends the call. The caller gets the repository's error
  // unchanged, while the log line puts the service's own prefix before it.
  const auto failed = ServiceWith({.totals = true})->GetFinancialSummary(ctx_, start, end, std::nullopt);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().Message(), "totals: connection reset");
  EXPECT_NE(LogText().find("Failed to get financial summary totals: totals: connection reset"), std::string::npos)
      << LogText();
}

class ReportBudgetOverviewTest : public testing::ReportServiceTest {
 protected:
  // Luz has spending in both accounts, 150 + 50 = 200, and Agua has none but must still be listed.
  // The categories with no budget, a zero budget or another type have transactions too, so they
  // would show up if the filter let them through. The June row falls after both periods tested.
  void SetUp() override {
    const auto caja = Account("Caja", "0");
    const auto banco = Account("Banco", "0");
    const auto luz = Category("Luz", "Egreso", "300");
    Category("Agua", "Egreso", "100");
    const auto internet = Category("Internet", "Egreso", "50");
    const auto sin_presupuesto = Category("Sin presupuesto", "Egreso");
    const auto cero = Category("Presupuesto cero", "Egreso", "0");
    const auto meta = Category("Meta de ventas", "Ingreso", "500");
    const auto ajuste = Category("Ajuste presupuestado", "Ajuste", "100");
    Tx(caja, luz, "150", Day(2026, 1, 3));
    Tx(banco, luz, "50", Day(2026, 1, 31));
    Tx(caja, internet, "60", Day(2026, 1, 9));
    Tx(caja, luz, "999", Day(2026, 6, 1));
    Tx(caja, sin_presupuesto, "70", Day(2026, 1, 9));
    Tx(caja, cero, "70", Day(2026, 1, 9));
    Tx(caja, meta, "700", Day(2026, 1, 9));
    Tx(caja, ajuste, "80", Day(2026, 1, 9));
  }
};

TEST_F(ReportBudgetOverviewTest, OnlyBudgetedExpenseCategoriesScaledToThePeriod) {
  const auto start = LocalTime(2026, 1, 1, 0, 0, 0);
  struct Row {
    const char* name;
    const char* budget;
    const char* spent;
    // Compared exactly, so the expected value is written as a ratio times 100, which rounds as the
    // service's result does: 200 / 300 first, then the multiplication.
    double percentage;
    const char* remaining;
    bool over;
  };
  struct Case {
    const char* what;
    base::Timestamp end;
    std::vector<Row> rows;
  };
  // From 1 to 31 January, both at 00:00, 30 days pass and the budget stays as it is; 60 days give
  // twice as much, so Internet goes from 50 to 100 and its 60 spent is no longer over budget. Rows
  // come with the highest percentage used first.
  const Case cases[] = {
      {"a month keeps the monthly budget",
       LocalTime(2026, 1, 31, 0, 0, 0),
       {{"Internet", "50", "60", 120, "-10", true},
        {"Luz", "300", "200", 0.6666666666666667 * 100, "100", false},
        {"Agua", "100", "0", 0, "100", false}}},
      {"60 days double it",
       start + 60 * 24h,
       {{"Internet", "100", "60", 60, "40", false},
        {"Luz", "600", "200", 0.3333333333333333 * 100, "400", false},
        {"Agua", "200", "0", 0, "200", false}}},
  };
  for (const auto& c : cases) {
    const auto statuses = service_->GetBudgetOverview(ctx_, start, c.end);
    ASSERT_TRUE(statuses) << c.what << ": " << statuses.error().Message();
    // Stops the test on a wrong count, since the loop indexes the result by the expected rows.
    ASSERT_EQ(statuses->size(), c.rows.size()) << c.what;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const auto& got = (*statuses)[i];
      const auto& want = c.rows[i];
      EXPECT_EQ(got.CategoryName, want.name) << c.what << " row " << i;
      EXPECT_EQ(got.BudgetAmount, Dec(want.budget)) << c.what << " " << want.name;
      EXPECT_EQ(got.SpentAmount, Dec(want.spent)) << c.what << " " << want.name;
      // Seventeen significant digits are enough to tell two different doubles apart, so a mismatch
      // in the last bit is visible in the output.
      EXPECT_EQ(got.PercentageUsed, want.percentage)
          << c.what << " " << want.name << ": " << std::setprecision(17) << got.PercentageUsed;
      EXPECT_EQ(got.Remaining, Dec(want.remaining)) << c.what << " " << want.name;
      EXPECT_EQ(got.IsOverBudget, want.over) << c.what << " " << want.name;
    }
  }
}

TEST_F(ReportBudgetOverviewTest, AFailedReadIsTheRepositorysError) {
  const auto statuses =
      ServiceWith({.budget = true})
          ->GetBudgetOverview(ctx_, LocalTime(2026, 1, 1, 0, 0, 0), LocalTime(2026, 1, 31, 0, 0, 0));
  ASSERT_FALSE(statuses);
  // The message has no added prefix: the service hands this error on as it came.
  EXPECT_EQ(statuses.error().Message(), "budget: connection reset");
}

// Over the real repositories each step of a failure is named once.
TEST_F(ReportServiceFiguresTest, FailuresNameEachStepOnce) {
  const std::int64_t caja = SeedDay();
  const base::Timestamp start = LocalTime(2026, 1, 1, 0, 0, 0);
  const base::Timestamp end = LocalTime(2026, 1, 31, 0, 0, 0);
  // Generic because the four calls return different result types. A call that unexpectedly
  // succeeds yields "no error", which fails the comparison with a readable text.
  const auto message = [](const auto& result) { return result ? std::string("no error") : result.error().Message(); };
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  // The wanted texts are compared whole, so a prefix added by both the repository and the service
  // would fail here. The calls run while the table is being built.
  const Case kCases[] = {
      {"budget overview", message(service_->GetBudgetOverview(Canceled(), start, end)),
       "failed to get budget execution: context canceled"},
      {"financial summary", message(service_->GetFinancialSummary(Canceled(), start, end, caja)),
       "failed to get financial summary totals: context canceled"},
      {"reconciliation", message(service_->GetReconciliation(Canceled(), caja, Day(2026, 1, 1), Day(2026, 1, 31), Dec("0"))),
       "failed to query for reconciliation: context canceled"},
      {"daily report", message(service_->GenerateDailyReport(Canceled(), caja)),
       "failed to get current balance: context canceled"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.got, c.want) << c.what;
}

class ReportReconciliationTest : public testing::ReportServiceTest {
 protected:
  // For 10 to 20 January the starting balance is 100 + 50 = 150 and the calculated end is 150 + 30
  // - 20 = 160. Two rows sit exactly on the first and last day, so both ends must be included; the
  // sale on the 21st must not be.
  void SetUp() override {
    account_ = Account("Cuenta Corriente", "100");
    const auto ventas = Category("Ventas", "Ingreso");
    const auto gastos = Category("Gastos", "Egreso");
    Tx(account_, ventas, "50", Day(2026, 1, 1));
    Tx(account_, ventas, "30", Day(2026, 1, 10));
    Tx(account_, gastos, "20", Day(2026, 1, 20));
    Tx(account_, ventas, "5", Day(2026, 1, 21));
  }
  std::int64_t account_ = 0;
};

TEST_F(ReportReconciliationTest, DifferenceIsCalculatedMinusActual) {
  struct Case {
    const char* actual;
    const char* difference;
  };
  // The calculated balance is 160 in each case: 160 - 155.25 = 4.75, and an actual balance one
  // cent higher gives -0.01, so the sign tells which side is larger.
  const Case cases[] = {{"155.25", "4.75"}, {"160", "0"}, {"160.01", "-0.01"}};
  for (const auto& c : cases) {
    const auto rec = service_->GetReconciliation(ctx_, account_, Day(2026, 1, 10), Day(2026, 1, 20), Dec(c.actual));
    ASSERT_TRUE(rec) << c.actual << ": " << rec.error().Message();
    EXPECT_EQ(rec->AccountID, account_);
    EXPECT_EQ(rec->StartDate, Day(2026, 1, 10));
    EXPECT_EQ(rec->EndDate, Day(2026, 1, 20));
    EXPECT_EQ(rec->StartingBalance, Dec("150")) << c.actual;
    EXPECT_EQ(rec->CalculatedEndingBalance, Dec("160")) << c.actual;
    // EndingBalance is the figure the caller passed in; the computed one is kept apart in
    // CalculatedEndingBalance.
    EXPECT_EQ(rec->EndingBalance, Dec(c.actual)) << c.actual;
    EXPECT_EQ(rec->Difference, Dec(c.difference)) << c.actual << ": " << rec->Difference.ToString();
    EXPECT_EQ(rec->Transactions.size(), 2u) << c.actual;
  }
}

TEST_F(ReportReconciliationTest, AFailedReadIsLoggedAndReturned) {
  const auto rec = ServiceWith({.reconciliation = true})
                       ->GetReconciliation(ctx_, account_, Day(2026, 1, 10), Day(2026, 1, 20), Dec("1"));
  ASSERT_FALSE(rec);
  // As with the summary totals, the prefix goes to the log and the returned error keeps the
  // repository's text.
  EXPECT_EQ(rec.error().Message(), "reconciliation: connection reset");
  EXPECT_NE(LogText().find("Failed to get reconciliation data: reconciliation: connection reset"), std::string::npos)
      << LogText();
}

}  // namespace
}  // namespace sorlen::application::service
