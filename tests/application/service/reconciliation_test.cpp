/*
 * Checks the arithmetic of Reconcile: the starting balance plus income minus every other row gives
 * the calculated balance, and the bank's balance minus that gives the difference. Amounts arrive
 * as doubles but must add up as exact decimals, so NaN and infinity are refused. Rows must come
 * back in the order given, with their fields and category. Everything runs in memory on rows built
 * by a helper.
 */
#include "application/service/reconciliation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace sorlen::application::service {
namespace {

// Dereferences the parse result unchecked, so it is only for literals known to be valid.
base::Decimal Dec(const char* text) { return *base::Decimal::Parse(text); }

// The id doubles as the day in March 2025, so it must be from 1 to 31, and only id 2 is marked
// voided. Row(2, ...) gets number ING-202503-0002 and the date 2 March. The running balance is a
// fixed 99.5, unrelated to the amount.
domain::TransactionSummary Row(std::int64_t id, double amount, const char* type) {
  domain::TransactionSummary row;
  row.ID = id;
  row.TransactionNumber = "ING-202503-000" + std::to_string(id);
  row.TransactionDate = *base::Date::FromYmd(2025, 3, static_cast<unsigned>(id));
  row.Description = "fila " + std::to_string(id);
  row.Amount = amount;
  row.AccountID = 4;
  row.CategoryID = 8;
  row.CategoryName = std::string("categoría ") + type;
  row.CategoryType = type;
  row.RunningBalance = 99.5;
  row.PaymentMethodCode = "19";
  row.IsVoided = id == 2;
  return row;
}

TEST(ReconcileTest, AddsIncomeSubtractsEverythingElseAndDiffersExactly) {
  struct Case {
    const char* what;
    const char* starting;
    std::vector<domain::TransactionSummary> period;
    const char* actual;
    const char* want_calculated;
    const char* want_difference;
  };
  // In the "bank holds" rows 10 + 25.5 - 5.25 = 30.25, so a bank balance of 30.26 differs by 0.01
  // and one of 30 by -0.25. The 5.25 row has id 2 and is flagged voided, yet it is subtracted: the
  // flag does not take a row out of the sum. Only the exact type "Ingreso" adds; "Ajuste", an
  // empty type and lower-case "ingreso" subtract, so 100 - 1.1 - 2.2 - 3.3 = 93.4.
  const Case cases[] = {
      {"empty period", "15", {}, "15", "15", "0"},
      // In doubles 0.1 + 0.2 is 0.30000000000000004; the exact sum leaves no difference.
      {"binary fractions", "0", {Row(1, 0.1, "Ingreso"), Row(2, 0.2, "Ingreso")}, "0.3", "0.3", "0"},
      {"bank holds more", "10", {Row(1, 25.5, "Ingreso"), Row(2, 5.25, "Egreso")}, "30.26", "30.25", "0.01"},
      {"bank holds less", "10", {Row(1, 25.5, "Ingreso"), Row(2, 5.25, "Egreso")}, "30", "30.25", "-0.25"},
      {"adjustment and unknown types subtract", "100", {Row(1, 1.1, "Ajuste"), Row(2, 2.2, ""), Row(3, 3.3, "ingreso")},
       "93.4", "93.4", "0"},
      {"voided pair cancels", "5", {Row(1, 19.99, "Egreso"), Row(2, 19.99, "Ingreso")}, "5", "5", "0"},
      {"large amounts stay exact", "0", {Row(1, 9999999999999.99, "Ingreso"), Row(2, 0.01, "Ingreso")},
       "10000000000000", "10000000000000", "0"},
  };
  const auto start = *base::Date::FromYmd(2025, 3, 1);
  const auto end = *base::Date::FromYmd(2025, 3, 31);
  for (const auto& c : cases) {
    auto got = Reconcile(4, start, end, Dec(c.starting), Dec(c.actual), c.period);
    ASSERT_TRUE(got.has_value()) << c.what << ": " << got.error().Message();
    EXPECT_EQ(got->AccountID, 4) << c.what;
    EXPECT_EQ(got->StartDate, start) << c.what;
    EXPECT_EQ(got->EndDate, end) << c.what;
    EXPECT_EQ(got->StartingBalance, Dec(c.starting)) << c.what;
    EXPECT_EQ(got->EndingBalance, Dec(c.actual)) << c.what;
    // Compared as text, so the printed form has to agree as well as the value.
    EXPECT_EQ(got->CalculatedEndingBalance.ToString(), Dec(c.want_calculated).ToString()) << c.what;
    EXPECT_EQ(got->Difference.ToString(), Dec(c.want_difference).ToString()) << c.what;
    // The difference closes the books: calculated + difference is the bank's balance.
    EXPECT_EQ(got->CalculatedEndingBalance + got->Difference, got->EndingBalance) << c.what;
    EXPECT_EQ(got->Transactions.size(), c.period.size()) << c.what;
  }
}

TEST(ReconcileTest, ListsEachRowInOrderWithItsCategory) {
  // Newest first, against both id and date order, so any sorting would show. Including id 2 means
  // IsVoided is compared once as true and once as false.
  const std::vector<domain::TransactionSummary> period = {Row(3, 7, "Egreso"), Row(2, 4.5, "Ingreso")};
  auto got = Reconcile(4, {}, {}, Dec("0"), Dec("0"), period);
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->Transactions.size(), 2u);
  for (std::size_t i = 0; i < period.size(); ++i) {
    const auto& want = period[i];
    const auto& row = got->Transactions[i];
    EXPECT_EQ(row.ID, want.ID);
    EXPECT_EQ(row.TransactionNumber, want.TransactionNumber);
    EXPECT_EQ(row.TransactionDate, want.TransactionDate);
    EXPECT_EQ(row.Description, want.Description);
    EXPECT_EQ(row.Amount, want.Amount);
    EXPECT_EQ(row.AccountID, want.AccountID);
    EXPECT_EQ(row.CategoryID, want.CategoryID);
    // The given 99.5 must come back: the balance is carried over, not worked out from the starting
    // 0 and the amounts 7 and 4.5.
    EXPECT_EQ(row.RunningBalance, want.RunningBalance);
    EXPECT_EQ(row.PaymentMethodCode, want.PaymentMethodCode);
    EXPECT_EQ(row.IsVoided, want.IsVoided);
    // An ASSERT, because the lines after it dereference the optional.
    ASSERT_TRUE(row.Category.has_value());
    EXPECT_EQ(row.Category->Name, want.CategoryName);
    EXPECT_EQ(row.Category->Type, want.CategoryType);
  }
}

TEST(ReconcileTest, RefusesAnAmountThatIsNoNumber) {
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // The bad amount comes after a valid row, so the call must fail as a whole rather than return
    // the sum so far, and the message must name the row.
    auto got = Reconcile(4, {}, {}, Dec("0"), Dec("0"), {Row(1, 1, "Ingreso"), Row(2, bad, "Egreso")});
    ASSERT_FALSE(got.has_value()) << bad;
    EXPECT_EQ(got.error().Message(), "transaction 2 has an amount that is not a finite number");
  }
}

}  // namespace
}  // namespace sorlen::application::service
