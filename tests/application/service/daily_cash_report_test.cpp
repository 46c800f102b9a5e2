/*
 * Checks how one day's transaction summaries and an opening balance become a cash report, with no
 * database and no real clock. Row makes the input rows and Build runs BuildDailyReport, so a test
 * passes a few rows and compares the totals, the income groups or the copied transactions. Amounts
 * go in as doubles and the totals come out as decimals, which is why expected totals are written
 * as text and parsed by Dec. Build expects success, so the test of refused amounts calls
 * BuildDailyReport itself.
 */
#include "application/service/daily_cash_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

namespace sorlen::application::service {
namespace {

// A fixed instant, 23:00 on the day that Row gives its transactions; the report must hand it back
// unchanged as ReportDate.
const base::Timestamp kNow = std::chrono::sys_days{std::chrono::year{2025} / 3 / 7} + std::chrono::hours{23};

// The parse result is dereferenced unchecked, so the text must be a valid decimal.
base::Decimal Dec(const char* text) { return *base::Decimal::Parse(text); }

domain::TransactionSummary Row(std::int64_t id, double amount, std::string type, std::string method = "01") {
  domain::TransactionSummary row;
  row.ID = id;
  row.TransactionNumber = "N-" + std::to_string(id);
  row.TransactionDate = *base::Date::FromYmd(2025, 3, 7);
  row.Description = "fila " + std::to_string(id);
  row.Amount = amount;
  row.AccountID = 4;
  row.CategoryID = 9;
  // Has to come before the next line, which moves `type` away.
  row.CategoryName = "Categoría " + type;
  row.CategoryType = std::move(type);
  // This value, like the account and category ids above, is nonzero so that a test can tell the
  // report left its own field at 0.
  row.RunningBalance = 777;
  row.PaymentMethodCode = std::move(method);
  row.SRIStatus = "AUTORIZADO";
  row.CreatedBy = "ana";
  return row;
}

domain::DailyReport Build(const char* opening, const std::vector<domain::TransactionSummary>& day) {
  auto report = BuildDailyReport(4, "Caja Principal", kNow, Dec(opening), day);
  EXPECT_TRUE(report) << report.error().Message();
  // After a failure the caller gets an empty report, so its comparisons fail one by one instead of
  // the test reading a value that is not there.
  return report.value_or(domain::DailyReport{});
}

TEST(DailyCashReportTest, ADayWithoutTransactionsKeepsTheOpeningBalance) {
  const auto report = Build("250.75", {});
  EXPECT_EQ(report.AccountID, 4);
  EXPECT_EQ(report.AccountName, "Caja Principal");
  EXPECT_EQ(report.ReportDate, kNow);
  EXPECT_EQ(report.OpeningBalance, Dec("250.75"));
  EXPECT_EQ(report.CurrentBalance, Dec("250.75"));
  EXPECT_TRUE(report.DailyIncome.IsZero());
  EXPECT_TRUE(report.DailyExpenses.IsZero());
  EXPECT_TRUE(report.DailyProfitLoss.IsZero());
  EXPECT_TRUE(report.IncomeByMethod.empty());
  EXPECT_TRUE(report.Transactions.empty());
}

TEST(DailyCashReportTest, AddsTheDayToTheOpeningBalance) {
  // 1000 + 300 - 100 = 1200, while the profit is 300 - 100 = 200 because the opening balance is no
  // part of it. Only the income row makes a payment group.
  const auto report = Build("1000.00", {Row(2, 100.00, "Egreso"), Row(1, 300.00, "Ingreso", "19")});
  EXPECT_EQ(report.DailyIncome, Dec("300"));
  EXPECT_EQ(report.DailyExpenses, Dec("100"));
  EXPECT_EQ(report.CurrentBalance, Dec("1200"));
  EXPECT_EQ(report.DailyProfitLoss, Dec("200"));
  ASSERT_EQ(report.IncomeByMethod.size(), 1u);
  EXPECT_EQ(report.IncomeByMethod[0].MethodName, "Tarjeta Crédito/Débito");
  EXPECT_EQ(report.IncomeByMethod[0].Amount, Dec("300"));
  EXPECT_EQ(report.IncomeByMethod[0].Count, 1);
}

TEST(DailyCashReportTest, NamesPaymentMethodsByCode) {
  struct Case {
    const char* code;
    const char* want;
  };
  // Only the exact codes "19" and "20" have names of their own. An empty code, the partial "2",
  // the padded "19 " and an unknown "99" all fall back to cash, so the code is neither trimmed nor
  // matched by prefix.
  const Case cases[] = {{"19", "Tarjeta Crédito/Débito"}, {"20", "Transferencia / Otros"}, {"01", "Efectivo"},
                        {"", "Efectivo"},  {"2", "Efectivo"},  {"19 ", "Efectivo"}, {"99", "Efectivo"}};
  for (const auto& c : cases) EXPECT_EQ(PaymentMethodName(c.code), c.want) << '"' << c.code << '"';
}

TEST(DailyCashReportTest, GroupsIncomeByMethodWithSumsAndCounts) {
  // Rows are grouped by the name of the method, not by its code: "01", "" and "2" all mean cash
  // and give 10.10 + 0.10 + 0.20 = 10.40 with a count of 3. The expense of 99.00 has the card code
  // but must not reach the card group, which stays at 20.20.
  const auto report = Build("0", {Row(1, 10.10, "Ingreso", "01"), Row(2, 20.20, "Ingreso", "19"),
                                  Row(3, 0.10, "Ingreso", ""), Row(4, 0.20, "Ingreso", "2"),
                                  Row(5, 5.00, "Ingreso", "20"), Row(6, 99.00, "Egreso", "19")});
  struct Want {
    const char* name;
    const char* amount;
    std::int64_t count;
  };
  const Want wants[] = {
      {"Efectivo", "10.4", 3}, {"Tarjeta Crédito/Débito", "20.2", 1}, {"Transferencia / Otros", "5", 1}};
  ASSERT_EQ(report.IncomeByMethod.size(), std::size(wants));
  // Groups are looked up by name, so their order is left open; the size check before the loop
  // rules out extra ones.
  for (const auto& w : wants) {
    bool found = false;
    for (const auto& m : report.IncomeByMethod) {
      if (m.MethodName != w.name) continue;
      found = true;
      EXPECT_EQ(m.Amount, Dec(w.amount)) << w.name << ": " << m.Amount.ToString();
      EXPECT_EQ(m.Count, w.count) << w.name;
    }
    EXPECT_TRUE(found) << w.name;
  }
  // Exact: the doubles 10.10 + 0.10 + 0.20 would not add up to 10.40.
  EXPECT_EQ(report.DailyIncome, Dec("35.6"));
}

TEST(DailyCashReportTest, OnlyTheExactIncomeTypeCountsAsIncome) {
  struct Case {
    const char* type;
    bool income;
  };
  // Whatever is not exactly "Ingreso" is an expense, the empty type and other letter cases
  // included. With an opening balance of 100 and a row of 40, income ends at 140 and everything
  // else at 60.
  const Case cases[] = {{"Ingreso", true}, {"ingreso", false}, {"INGRESO", false}, {"", false},
                        {"Egreso", false}, {"Ajuste", false},  {"Ingreso ", false}};
  for (const auto& c : cases) {
    const auto report = Build("100", {Row(1, 40, c.type)});
    EXPECT_EQ(report.DailyIncome, Dec(c.income ? "40" : "0")) << '"' << c.type << '"';
    EXPECT_EQ(report.DailyExpenses, Dec(c.income ? "0" : "40")) << '"' << c.type << '"';
    EXPECT_EQ(report.CurrentBalance, Dec(c.income ? "140" : "60")) << '"' << c.type << '"';
    EXPECT_EQ(report.IncomeByMethod.size(), c.income ? 1u : 0u) << '"' << c.type << '"';
  }
}

// The voided flag does not take a row out of the sums: 10 + 50 - 50 = 10. Leaving out only the
// flagged sale would count its reversal alone and end at -40.
TEST(DailyCashReportTest, AVoidedSaleAndItsVoidingRowBothCount) {
  auto sale = Row(1, 50, "Ingreso", "19");
  sale.IsVoided = true;
  const auto report = Build("10", {Row(2, 50, "Egreso"), sale});
  EXPECT_EQ(report.DailyIncome, Dec("50"));
  EXPECT_EQ(report.DailyExpenses, Dec("50"));
  EXPECT_EQ(report.CurrentBalance, Dec("10"));
  ASSERT_EQ(report.IncomeByMethod.size(), 1u);
  EXPECT_EQ(report.IncomeByMethod[0].Amount, Dec("50"));
}

TEST(DailyCashReportTest, RowsKeepTheListingOrderAndOnlyWhatTheWritersPrint) {
  auto voided = Row(7, 12.5, "Ingreso", "20");
  voided.IsVoided = true;
  // Empty category texts must still give a category with empty fields, not a missing one.
  auto uncategorised = Row(3, 2, "");
  uncategorised.CategoryName.clear();
  const auto report = Build("0", {voided, uncategorised});
  ASSERT_EQ(report.Transactions.size(), 2u);

  const domain::Transaction& first = report.Transactions[0];
  EXPECT_EQ(first.ID, 7);
  EXPECT_EQ(first.TransactionNumber, "N-7");
  EXPECT_EQ(first.Amount, 12.5);
  EXPECT_EQ(first.TransactionDate, *base::Date::FromYmd(2025, 3, 7));
  EXPECT_EQ(first.Description, "fila 7");
  EXPECT_EQ(first.PaymentMethodCode, "20");
  EXPECT_TRUE(first.IsVoided);
  ASSERT_TRUE(first.Category.has_value());
  EXPECT_EQ(first.Category->Name, "Categoría Ingreso");
  EXPECT_EQ(first.Category->Type, "Ingreso");
  // The fields from here on stay at their defaults although Row filled the first three.
  EXPECT_EQ(first.RunningBalance, 0);
  EXPECT_EQ(first.AccountID, 0);
  EXPECT_EQ(first.CategoryID, 0);
  EXPECT_FALSE(first.VoidedByTransactionID.has_value());
  EXPECT_FALSE(first.VoidsTransactionID.has_value());

  const domain::Transaction& second = report.Transactions[1];
  EXPECT_EQ(second.ID, 3);
  ASSERT_TRUE(second.Category.has_value());
  EXPECT_EQ(second.Category->Name, "");
  EXPECT_EQ(second.Category->Type, "");
}

TEST(DailyCashReportTest, RefusesAnAmountThatIsNotAFiniteNumber) {
  for (const double amount : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()}) {
    // The valid row comes first, so the message proves that the offending row is named and that
    // one bad amount refuses the whole report.
    const auto report = BuildDailyReport(4, "Caja", kNow, Dec("0"), {Row(1, 5, "Ingreso"), Row(2, amount, "Egreso")});
    ASSERT_FALSE(report) << amount;
    EXPECT_EQ(report.error().Message(), "transaction N-2 has an amount that is not a finite number") << amount;
    EXPECT_TRUE(report.error().Is(base::ErrorKind::InvalidInput)) << amount;
  }
}

}  // namespace
}  // namespace sorlen::application::service
