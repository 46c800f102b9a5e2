/*
 * Tests the report queries: financial totals, category breakdowns, budget execution and account
 * reconciliation. Most tests call SeedFebruary first, which fills two accounts with movements in
 * and around February 2026, and then compare the reports with figures worked out by hand from
 * those rows. The totals, breakdowns and reconciliation are also checked against each other, so a
 * rule changed in one query but not in the others shows up. Changing a seeded amount or date
 * therefore shifts the expected values in several tests.
 */
#include "infrastructure/persistence/report_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "seeded_rows.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::SeededTest;

// Expects text that parses as a decimal, as the result is dereferenced unchecked. Going through
// text keeps values such as 45.51 exact.
base::Decimal Dec(const char* text) { return *base::Decimal::Parse(text); }
base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

// Both ends belong to the period: the seed has rows on 1 and 28 February that must count, and rows
// on 31 January and 1 March that must not.
const base::Date kFebruaryFirst = Day(2026, 2, 1);
const base::Date kFebruaryLast = Day(2026, 2, 28);

// Turns rows into "name=amount" texts in the order received, so one vector comparison checks
// names, amounts and sorting together.
std::vector<std::string> Amounts(const std::vector<domain::CategoryAmount>& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows) texts.push_back(row.CategoryName + "=" + row.Amount.ToString());
  return texts;
}

class ReportRepositoryTest : public SeededTest {
 protected:
  domain::ReportRepository& repo() { return uow_->Reports(); }

  // February on two accounts, with movements just outside the month, an "Ajuste" row and a
  // voided sale with its voiding entry.
  void SeedFebruary() {
    // In February the first account takes in 100 + 25 + 60 = 185 and spends 30 + 25 = 55, while
    // the second takes in 70 and spends 100. The adjustment of 40 belongs to neither side.
    const auto ventas = InsertCategory("Ventas", "Ingreso");
    const auto servicios = InsertCategory("Servicios", "Ingreso");
    const auto compras = InsertCategory("Compras", "Egreso");
    const auto luz = InsertCategory("Luz", "Egreso");
    const auto ajuste = SeededCategory("Ajuste por Reconciliación", "Ajuste");
    const auto anular = SeededCategory("Anular Transacción E", "Egreso");
    // These three January rows stay out of the February totals but make up the balance that a
    // February reconciliation starts from.
    InsertTransaction("200", "2026-01-20", caja_, ventas);
    InsertTransaction("50", "2026-01-25", caja_, compras);
    InsertTransaction("10", "2026-01-31", caja_, ajuste);
    InsertTransaction("100", "2026-02-01", caja_, ventas);
    InsertTransaction("30", "2026-02-10", caja_, compras);
    InsertTransaction("40", "2026-02-15", caja_, ajuste);
    // The voided sale and its voiding entry have the same day and amount. Both still count, one as
    // income and one as expense, so together they leave the net result unchanged.
    voided_ = InsertTransaction("25", "2026-02-20", caja_, ventas);
    voiding_ = InsertTransaction("25", "2026-02-20", caja_, anular);
    // The two rows point at each other, so both must exist before either link can be set; hence
    // the updates after the inserts.
    Run("UPDATE transactions SET is_voided = TRUE, voided_by_transaction_id = " + std::to_string(voiding_) +
        " WHERE id = " + std::to_string(voided_));
    Run("UPDATE transactions SET voids_transaction_id = " + std::to_string(voided_) +
        " WHERE id = " + std::to_string(voiding_));
    InsertTransaction("60", "2026-02-28", caja_, servicios);
    InsertTransaction("999", "2026-03-01", caja_, ventas);
    InsertTransaction("70", "2026-02-12", banco_, ventas);
    InsertTransaction("100", "2026-02-13", banco_, luz);
  }

  // The second argument is the opening balance, and reconciliation builds on it: 1000 here and 0
  // for the other account.
  std::int64_t caja_ = InsertAccount("Caja", "1000");
  std::int64_t banco_ = InsertAccount("Banco", "0");
  // Both ids stay 0 until SeedFebruary has run.
  std::int64_t voided_ = 0;
  std::int64_t voiding_ = 0;
};

TEST_F(ReportRepositoryTest, TotalsCountIncomeAndExpenseCategoriesOnly) {
  SeedFebruary();
  struct Case {
    const char* what;
    // An empty optional means no account filter at all, which is different from an id that matches
    // no account.
    std::optional<std::int64_t> account;
    const char* income;
    const char* expenses;
    const char* net;
  };
  // Over both accounts, income is 185 + 70 = 255 and expenses are 55 + 100 = 155, which leaves
  // 100. The last case uses an id that no account has and must give zeros, not an error.
  const Case cases[] = {
      {"every account", std::nullopt, "255", "155", "100"},
      {"one account", caja_, "185", "55", "130"},
      {"the other account", banco_, "70", "100", "-30"},
      {"an account without movements", banco_ + 100, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    auto summary = repo().GetFinancialSummary(ctx_, kFebruaryFirst, kFebruaryLast, c.account);
    ASSERT_TRUE(summary) << c.what << ": " << summary.error().Message();
    EXPECT_EQ(summary->TotalIncome, Dec(c.income)) << c.what;
    EXPECT_EQ(summary->TotalExpenses, Dec(c.expenses)) << c.what;
    EXPECT_EQ(summary->NetProfitLoss, Dec(c.net)) << c.what;
    EXPECT_EQ(summary->NetProfitLoss, summary->TotalIncome - summary->TotalExpenses) << c.what;
    // The summary carries totals only; the breakdowns come from the two by-category calls and
    // these lists stay empty.
    EXPECT_TRUE(summary->IncomeByCategory.empty()) << c.what;
    EXPECT_TRUE(summary->ExpensesByCategory.empty()) << c.what;
  }
}

TEST_F(ReportRepositoryTest, TheCategoryListsAddUpToTheTotals) {
  SeedFebruary();
  struct Case {
    const char* what;
    std::optional<std::int64_t> account;
    std::vector<std::string> income;
    std::vector<std::string> expenses;
  };
  // Lists run from the largest amount to the smallest. "Ventas=195" is 100 + 25 + 70 over both
  // accounts and drops to 125 when only the first one is asked for.
  const Case cases[] = {
      {"every account",
       std::nullopt,
       {"Ventas=195", "Servicios=60"},
       {"Luz=100", "Compras=30", "Anular Transacción E=25"}},
      {"one account", caja_, {"Ventas=125", "Servicios=60"}, {"Compras=30", "Anular Transacción E=25"}},
      {"an account without movements", banco_ + 100, {}, {}},
  };
  for (const auto& c : cases) {
    auto income = repo().GetIncomeByCategory(ctx_, kFebruaryFirst, kFebruaryLast, c.account);
    auto expenses = repo().GetExpensesByCategory(ctx_, kFebruaryFirst, kFebruaryLast, c.account);
    auto summary = repo().GetFinancialSummary(ctx_, kFebruaryFirst, kFebruaryLast, c.account);
    ASSERT_TRUE(income && expenses && summary) << c.what;
    EXPECT_EQ(Amounts(*income), c.income) << c.what;
    EXPECT_EQ(Amounts(*expenses), c.expenses) << c.what;
    // Starts at zero, so an account without movements also passes: empty lists add up to the zero
    // totals.
    base::Decimal income_sum;
    for (const auto& row : *income) income_sum += row.Amount;
    base::Decimal expense_sum;
    for (const auto& row : *expenses) expense_sum += row.Amount;
    EXPECT_EQ(income_sum, summary->TotalIncome) << c.what;
    EXPECT_EQ(expense_sum, summary->TotalExpenses) << c.what;
  }
}

TEST_F(ReportRepositoryTest, AnAjusteMovementCountsInNeitherTotal) {
  const auto ventas = InsertCategory("Ventas", "Ingreso");
  const auto compras = InsertCategory("Compras", "Egreso");
  InsertTransaction("100", "2026-02-05", caja_, ventas);
  InsertTransaction("30", "2026-02-06", caja_, compras);
  // The amount is chosen to show up if it is misread: counted as an expense it would turn the net
  // of 70 into 25, counted as income into 115.
  InsertTransaction("45", "2026-02-07", caja_, SeededCategory("Ajuste por Reconciliación", "Ajuste"));
  auto summary = repo().GetFinancialSummary(ctx_, kFebruaryFirst, kFebruaryLast, std::nullopt);
  ASSERT_TRUE(summary) << summary.error().Message();
  EXPECT_EQ(summary->TotalIncome, Dec("100"));
  EXPECT_EQ(summary->TotalExpenses, Dec("30"));
  EXPECT_EQ(summary->NetProfitLoss, Dec("70"));
  auto income = repo().GetIncomeByCategory(ctx_, kFebruaryFirst, kFebruaryLast, std::nullopt);
  auto expenses = repo().GetExpensesByCategory(ctx_, kFebruaryFirst, kFebruaryLast, std::nullopt);
  ASSERT_TRUE(income && expenses);
  EXPECT_EQ(Amounts(*income), (std::vector<std::string>{"Ventas=100"}));
  EXPECT_EQ(Amounts(*expenses), (std::vector<std::string>{"Compras=30"}));
}

// A category is reported when it is an expense category with a budget above zero. The rows below
// include one that breaks each condition: a zero budget, an income category and a category with no
// budget.
TEST_F(ReportRepositoryTest, BudgetExecutionOfExpenseCategories) {
  const auto compras = InsertCategory("Compras", "Egreso", "500");
  const auto luz = InsertCategory("Luz", "Egreso", "100");
  const auto internet = InsertCategory("Internet", "Egreso", "45.50");
  // Has a budget but no movements, and must still be listed with 0 spent and all 80 remaining.
  InsertCategory("Agua", "Egreso", "80");
  const auto arriendo = InsertCategory("Arriendo", "Egreso", "0");
  const auto ventas = InsertCategory("Ventas", "Ingreso", "1000");
  InsertCategory("Publicidad", "Egreso");
  InsertTransaction("30", "2026-02-10", caja_, compras);
  InsertTransaction("400", "2026-01-31", caja_, compras);  // before the period
  InsertTransaction("60", "2026-02-01", caja_, luz);
  InsertTransaction("40", "2026-02-28", banco_, luz);  // another account counts too
  // One cent over the budget of 45.50, the smallest excess in whole cents that must set the
  // over-budget flag.
  InsertTransaction("45.51", "2026-02-14", banco_, internet);
  InsertTransaction("10", "2026-02-14", banco_, arriendo);
  InsertTransaction("10", "2026-02-14", banco_, ventas);

  auto statuses = repo().GetBudgetExecution(ctx_, kFebruaryFirst, kFebruaryLast);
  ASSERT_TRUE(statuses) << statuses.error().Message();
  struct Want {
    const char* name;
    const char* budget;
    const char* spent;
    double percentage;
    const char* remaining;
    bool over;
  };
  // Sorted by name, not in the order of insertion. "Luz" spends 60 + 40 = 100, exactly its budget,
  // and that does not count as over; "Compras" gives 30 / 500 * 100 = 6 percent.
  const Want wants[] = {
      {"Agua", "80", "0", 0, "80", false},
      {"Compras", "500", "30", 6, "470", false},
      {"Internet", "45.5", "45.51", 45.51 / 45.50 * 100, "-0.01", true},
      {"Luz", "100", "100", 100, "0", false},
  };
  // Stops the test on a wrong count, since the loop and the last check index into the result.
  ASSERT_EQ(statuses->size(), std::size(wants));
  for (std::size_t i = 0; i < std::size(wants); ++i) {
    const auto& got = (*statuses)[i];
    const auto& want = wants[i];
    EXPECT_EQ(got.CategoryName, want.name);
    EXPECT_EQ(got.BudgetAmount, Dec(want.budget)) << want.name;
    EXPECT_EQ(got.SpentAmount, Dec(want.spent)) << want.name;
    // The percentage is a double and 45.51 / 45.50 * 100 has no exact value, hence the tolerance.
    // The money fields are decimals and are compared exactly.
    EXPECT_NEAR(got.PercentageUsed, want.percentage, 1e-9) << want.name;
    EXPECT_EQ(got.Remaining, Dec(want.remaining)) << want.name;
    EXPECT_EQ(got.Remaining, got.BudgetAmount - got.SpentAmount) << want.name;
    EXPECT_EQ(got.IsOverBudget, want.over) << want.name;
  }
  EXPECT_EQ((*statuses)[3].PercentageUsed, 100.0);
}

TEST_F(ReportRepositoryTest, ReconciliationStartsFromThePriorBalanceAndListsThePeriod) {
  SeedFebruary();
  // Only the sale of 1 February has this date, so one row gets distinctive values to check the
  // column mapping. The two columns set to NULL check how missing values are read.
  Run("UPDATE transactions SET description = 'Venta mostrador', payment_method_code = '19', payment_term = 30, "
      "payment_time_unit = 'dias', tip_amount = 1.5, plate_number = 'PBA-1234', attachment_path = 'tx-1-f.pdf', "
      "tax_payer_id = " +
      std::to_string(FinalConsumerID()) +
      ", subtotal_15 = 86.96, subtotal_0 = 0, tax_amount = 13.04, original_supplier_ruc = NULL, "
      "total_reimbursement_base = NULL WHERE transaction_date = '2026-02-01'");

  auto reconciliation = repo().GetReconciliation(ctx_, caja_, kFebruaryFirst, kFebruaryLast);
  ASSERT_TRUE(reconciliation) << reconciliation.error().Message();
  EXPECT_EQ(reconciliation->AccountID, caja_);
  EXPECT_EQ(reconciliation->StartDate, kFebruaryFirst);
  EXPECT_EQ(reconciliation->EndDate, kFebruaryLast);
  // 1000 + 200 - 50 - 10 (the "Ajuste" row subtracts, as every non-income row does).
  EXPECT_EQ(reconciliation->StartingBalance, Dec("1140"));
  // The query leaves the stated ending balance and the difference at zero; it fills in only the
  // calculated ending balance.
  EXPECT_EQ(reconciliation->EndingBalance, base::Decimal());
  EXPECT_EQ(reconciliation->Difference, base::Decimal());

  struct Want {
    const char* date;
    double amount;
    const char* type;
  };
  // Sorted by date; on 20 February the sale comes before its voiding entry, which was inserted
  // after it.
  const Want wants[] = {{"2026-02-01", 100, "Ingreso"}, {"2026-02-10", 30, "Egreso"}, {"2026-02-15", 40, "Ajuste"},
                        {"2026-02-20", 25, "Ingreso"},  {"2026-02-20", 25, "Egreso"}, {"2026-02-28", 60, "Ingreso"}};
  const auto& listed = reconciliation->Transactions;
  ASSERT_EQ(listed.size(), std::size(wants));
  // Recomputes the ending balance from the listed rows, adding income and subtracting everything
  // else: 1140 + 100 - 30 - 40 + 25 - 25 + 60 = 1230.
  base::Decimal balance = reconciliation->StartingBalance;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].TransactionDate.ToIso(), wants[i].date) << i;
    EXPECT_EQ(listed[i].Amount, wants[i].amount) << i;
    // Must stop the test when the category is missing, because the lines below dereference it.
    ASSERT_TRUE(listed[i].Category.has_value()) << i;
    EXPECT_EQ(listed[i].Category->Type, wants[i].type) << i;
    EXPECT_EQ(listed[i].AccountID, caja_) << i;
    const auto amount = *base::Decimal::FromDouble(listed[i].Amount);
    balance += listed[i].Category->Type == "Ingreso" ? amount : -amount;
  }
  // The calculated ending balance is the starting balance moved by every listed row.
  EXPECT_EQ(reconciliation->CalculatedEndingBalance, Dec("1230"));
  EXPECT_EQ(reconciliation->CalculatedEndingBalance, balance);

  const auto& sale = listed[0];
  EXPECT_GT(sale.ID, 0);
  EXPECT_EQ(sale.Description, "Venta mostrador");
  EXPECT_EQ(sale.Category->Name, "Ventas");
  EXPECT_EQ(sale.PaymentMethodCode, "19");
  EXPECT_EQ(sale.PaymentTerm, 30);
  EXPECT_EQ(sale.PaymentTimeUnit, "dias");
  EXPECT_EQ(sale.TipAmount, 1.5);
  EXPECT_EQ(sale.PlateNumber, "PBA-1234");
  EXPECT_EQ(sale.AttachmentPath, "tx-1-f.pdf");
  EXPECT_EQ(sale.TaxPayerID, FinalConsumerID());
  EXPECT_EQ(sale.Subtotal15, 86.96);
  EXPECT_EQ(sale.TaxAmount, 13.04);
  // A NULL text is read as an empty string, and the NULL amount below as 0.
  EXPECT_EQ(sale.OriginalSupplierRUC, "");
  EXPECT_EQ(sale.TotalReimbursementBase, 0);
  EXPECT_FALSE(sale.IsVoided);
  EXPECT_EQ(sale.CreatedByID, 0);
  EXPECT_NE(sale.CreatedAt, base::Timestamp{});
  EXPECT_FALSE(sale.VoidsTransactionID.has_value());

  // Positions 3 and 4 are the two rows of 20 February. The link must be readable from both sides,
  // by the ids that the seed kept.
  EXPECT_EQ(listed[3].ID, voided_);
  EXPECT_TRUE(listed[3].IsVoided);
  EXPECT_EQ(listed[3].VoidedByTransactionID, voiding_);
  EXPECT_EQ(listed[4].ID, voiding_);
  EXPECT_EQ(listed[4].VoidsTransactionID, voided_);
  EXPECT_EQ(listed[4].Category->Name, "Anular Transacción E");
  // The adjustment row was not touched by the UPDATE above, so it shows what unset columns give:
  // empty optionals for these two.
  EXPECT_EQ(listed[2].TaxPayerID, std::nullopt);
  EXPECT_EQ(listed[2].AttachmentPath, std::nullopt);
  EXPECT_EQ(listed[2].PaymentMethodCode, "01");  // the column's default
}

TEST_F(ReportRepositoryTest, AnEmptyPeriodGivesEmptyListsAndZeroTotals) {
  SeedFebruary();
  // Starts one day after the 999 sale of 1 March, so that sale falls outside the period but still
  // counts in the starting balance.
  const auto first = Day(2026, 3, 2);
  const auto last = Day(2026, 3, 31);
  auto income = repo().GetIncomeByCategory(ctx_, first, last, std::nullopt);
  auto expenses = repo().GetExpensesByCategory(ctx_, first, last, std::nullopt);
  auto summary = repo().GetFinancialSummary(ctx_, first, last, std::nullopt);
  ASSERT_TRUE(income && expenses && summary);
  EXPECT_TRUE(income->empty());
  EXPECT_TRUE(expenses->empty());
  EXPECT_EQ(summary->TotalIncome, base::Decimal());
  EXPECT_EQ(summary->TotalExpenses, base::Decimal());
  EXPECT_EQ(summary->NetProfitLoss, base::Decimal());

  auto reconciliation = repo().GetReconciliation(ctx_, caja_, first, last);
  ASSERT_TRUE(reconciliation) << reconciliation.error().Message();
  EXPECT_TRUE(reconciliation->Transactions.empty());
  // Everything up to 1 March: 1140 + 90 in February + 999.
  EXPECT_EQ(reconciliation->StartingBalance, Dec("2229"));
  // With no rows listed, nothing moves the balance.
  EXPECT_EQ(reconciliation->CalculatedEndingBalance, reconciliation->StartingBalance);

  // An unknown account is not an error here: the result keeps the requested id, with zero balances
  // and no rows.
  auto unknown = repo().GetReconciliation(ctx_, banco_ + 100, kFebruaryFirst, kFebruaryLast);
  ASSERT_TRUE(unknown) << unknown.error().Message();
  EXPECT_EQ(unknown->AccountID, banco_ + 100);
  EXPECT_EQ(unknown->StartingBalance, base::Decimal());
  EXPECT_EQ(unknown->CalculatedEndingBalance, base::Decimal());
  EXPECT_TRUE(unknown->Transactions.empty());

  // Empty because SeedFebruary gives no category a budget, not because the period has no
  // movements; a budgeted category would be listed with 0 spent.
  auto budgets = repo().GetBudgetExecution(ctx_, first, last);
  ASSERT_TRUE(budgets);
  EXPECT_TRUE(budgets->empty());
}

TEST_F(ReportRepositoryTest, AnAccountIdBeyondThirtyTwoBitsFailsInsteadOfWrapping) {
  // 4294967296 is 2 to the power of 32, so cutting the sum down to 32 bits would leave exactly
  // caja_ and return that account's figures as if they had been asked for. The call has to fail
  // instead, and the calls below check the same for the breakdown and the reconciliation.
  auto summary = repo().GetFinancialSummary(ctx_, kFebruaryFirst, kFebruaryLast, 4294967296 + caja_);
  ASSERT_FALSE(summary);
  EXPECT_TRUE(summary.error().Message().starts_with("failed to get financial summary totals: ERROR: "))
      << summary.error().Message();
  auto income = repo().GetIncomeByCategory(ctx_, kFebruaryFirst, kFebruaryLast, 4294967296 + caja_);
  ASSERT_FALSE(income);
  EXPECT_TRUE(income.error().Message().starts_with("failed to get income breakdown: ")) << income.error().Message();
  auto reconciliation = repo().GetReconciliation(ctx_, 4294967296 + caja_, kFebruaryFirst, kFebruaryLast);
  ASSERT_FALSE(reconciliation);
  EXPECT_TRUE(reconciliation.error().Message().starts_with("failed to query for reconciliation: "))
      << reconciliation.error().Message();
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
