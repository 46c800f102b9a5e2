/*
 * Checks transaction numbers of the form prefix-YYYYMM-count, first through the functions that
 * pick the prefix and format the text, then against a database where creates, updates, voids and
 * reverts draw numbers. One count is shared by the prefixes of a month, so the expected numbers
 * depend on which calls ran before and on the month of each transaction's date. The database tests
 * read numbers from the returned struct, the stored column or both, and expect NumberingViolations
 * to give an empty string. The last test lets several threads create in one month at once.
 */
#include "infrastructure/persistence/transaction_numbering.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "transaction_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::Day;
using sorlen::testing::TransactionTest;

TEST(TransactionNumberingTest, PrefixFollowsTheCategory) {
  struct Case {
    const char* type;
    const char* name;
    const char* want;
  };
  // The name is decided before the type: one containing "Anular" gives ANU for an income and an
  // expense alike. Otherwise only the exact type "Ingreso" gives ING, and other types, such as
  // "Ajuste", fall to EGR.
  const Case cases[] = {
      {"Ingreso", "Ventas", "ING"},
      {"Egreso", "Compras", "EGR"},
      {"Ajuste", "Ajuste por Reconciliación", "EGR"},
      {"ingreso", "Ventas", "EGR"},  // letter case counts
      {"Ingreso", "Anular Transacción I", "ANU"},
      {"Egreso", "Anular Transacción E", "ANU"},
      {"Egreso", "Por Anular", "ANU"},  // anywhere in the name
      {"Ingreso", "anular", "ING"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TransactionPrefix(c.type, c.name), c.want) << c.type << " / " << c.name;
  }
}

TEST(TransactionNumberingTest, FormatsMonthAndSequence) {
  struct Case {
    base::Date date;
    std::int64_t sequence;
    const char* want;
  };
  // Four digits are a minimum width for both the year and the count: 7 becomes 0007 and the year
  // 987 becomes 0987, while 10000 simply makes the number longer.
  const Case cases[] = {
      {Day(2026, 1, 31), 7, "ING-202601-0007"},
      {Day(2026, 12, 1), 1, "ING-202612-0001"},
      {Day(2025, 10, 5), 9999, "ING-202510-9999"},
      {Day(2025, 10, 5), 10000, "ING-202510-10000"},  // never cut
      {Day(987, 3, 5), 12, "ING-098703-0012"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTransactionNumber("ING", TransactionMonth(c.date), c.sequence), c.want) << c.want;
  }
}

class TransactionNumberingDbTest : public TransactionTest {
 protected:
  // These initializers run after the base class is constructed but before SetUp, in the order of
  // declaration, so the fixture helpers must already work at that point.
  std::int64_t account_ = NewAccount("Caja");
  std::int64_t sales_ = NewCategory("Ventas", "Ingreso");
  std::int64_t purchases_ = NewCategory("Compras", "Egreso");
  std::int64_t services_ = NewCategory("Servicios", "Ingreso");
  // The lambda is called on the spot because only the ID needs filling; the other fields of the
  // user keep their defaults.
  domain::User user_ = [this] {
    domain::User user;
    user.ID = NewUser("supervisor");
    return user;
  }();
};

TEST_F(TransactionNumberingDbTest, SequenceRunsPerMonthAcrossPrefixes) {
  struct Step {
    std::int64_t category;
    base::Date date;
    const char* want;
  };
  // The steps share one table and build on each other. January 2026 counts 1, 2, 3 over ING and
  // EGR, and the February sale stored in between does not disturb it: the adjustment of 15 January
  // still gets 0003. January 2027 starts again at 0001 because the year is part of the month.
  const Step steps[] = {
      {sales_, Day(2026, 1, 31), "ING-202601-0001"},
      {purchases_, Day(2026, 1, 2), "EGR-202601-0002"},
      {sales_, Day(2026, 2, 1), "ING-202602-0001"},
      {SeededCategory("Ajuste por Reconciliación", "Ajuste"), Day(2026, 1, 15), "EGR-202601-0003"},
      {sales_, Day(2027, 1, 1), "ING-202701-0001"},
  };
  for (const auto& step : steps) {
    const auto made = Create(account_, step.category, step.date, 10);
    EXPECT_EQ(made.TransactionNumber, step.want);
    EXPECT_EQ(Column("transaction_number", made.ID), step.want);
    EXPECT_EQ(NumberingViolations(), "") << step.want;
  }
  // A void takes the next count of the voided transaction's month.
  const auto first = Create(account_, sales_, Day(2026, 1, 20), 10);
  EXPECT_EQ(first.TransactionNumber, "ING-202601-0004");
  const auto voiding = Void(first.ID, user_);
  ASSERT_TRUE(voiding) << voiding.error().Message();
  EXPECT_EQ(Column("transaction_number", *voiding), "ANU-202601-0005");
  EXPECT_EQ(NumberingViolations(), "");
}

TEST_F(TransactionNumberingDbTest, UpdateRenumbersOnlyForAnotherTypeOrMonth) {
  struct Case {
    const char* what;
    base::Date date;
    std::int64_t category;
    const char* want;
  };
  // Each case starts from a sale of 31 January 2026, the month's first, beside one February sale.
  const Case cases[] = {
      {"description and amount only", Day(2026, 1, 31), sales_, "ING-202601-0001"},
      {"another category of the same type", Day(2026, 1, 5), services_, "ING-202601-0001"},
      {"into February", Day(2026, 2, 1), sales_, "ING-202602-0002"},
      {"same month of the next year", Day(2027, 1, 31), sales_, "ING-202701-0001"},
      {"another type, counting itself", Day(2026, 1, 31), purchases_, "EGR-202601-0002"},
  };
  for (const auto& c : cases) {
    // Without the emptied table the rows of the previous case would still be counted and the sale
    // would not start at 0001.
    Run("DELETE FROM transactions");
    auto sale = Create(account_, sales_, Day(2026, 1, 31), 10, "antes");
    Create(account_, sales_, Day(2026, 2, 10), 10);
    ASSERT_EQ(sale.TransactionNumber, "ING-202601-0001") << c.what;
    sale.TransactionDate = c.date;
    sale.CategoryID = c.category;
    sale.Description = "después";
    sale.Amount = 12.5;
    const auto updated = Update(sale);
    ASSERT_TRUE(updated) << c.what << ": " << updated.error().Message();
    // Update writes the new number back into the struct, so the struct and the stored column are
    // compared with the same value.
    EXPECT_EQ(sale.TransactionNumber, c.want) << c.what;
    EXPECT_EQ(Column("transaction_number", sale.ID), c.want) << c.what;
    EXPECT_EQ(Column("description", sale.ID), "después") << c.what;
    EXPECT_EQ(NumberingViolations(), "") << c.what;
  }
}

// Where the month's count has fallen behind its highest number, the next number of a prefix
// steps past the ones taken instead of failing on the unique constraint.
TEST_F(TransactionNumberingDbTest, ARevertedVoidDoesNotBlockTheNextVoid) {
  const auto a = Create(account_, sales_, Day(2026, 1, 5), 10);
  const auto b = Create(account_, sales_, Day(2026, 1, 6), 20);
  const auto void_a = Void(a.ID, user_);
  const auto void_b = Void(b.ID, user_);
  ASSERT_TRUE(void_a && void_b);
  // January now holds two sales and two voids, hence 0004. Reverting the first void deletes its
  // row and leaves three, so the count alone would propose 3 + 1 = 4 once more.
  EXPECT_EQ(Column("transaction_number", *void_b), "ANU-202601-0004");
  ASSERT_TRUE(Revert(*void_a));
  EXPECT_EQ(NumberingViolations(), "");

  const auto again = Void(a.ID, user_);  // the count gives 0004 again, which b's void holds
  ASSERT_TRUE(again) << again.error().Message();
  EXPECT_EQ(Column("transaction_number", *again), "ANU-202601-0005");
  EXPECT_EQ(NumberingViolations(), "");
}

TEST_F(TransactionNumberingDbTest, ADateMovedToAnotherMonthDoesNotBlockItsOldMonth) {
  auto first = Create(account_, sales_, Day(2026, 1, 5), 10);
  const auto second = Create(account_, sales_, Day(2026, 1, 6), 10);
  EXPECT_EQ(second.TransactionNumber, "ING-202601-0002");
  first.TransactionDate = Day(2026, 2, 3);
  ASSERT_TRUE(Update(first));
  EXPECT_EQ(first.TransactionNumber, "ING-202602-0001");
  EXPECT_EQ(NumberingViolations(), "");

  // Only the second sale is left in January and it holds 0002, while one row counted gives 1 + 1 =
  // 2. ING therefore steps on to 0003.
  const auto third = Create(account_, sales_, Day(2026, 1, 7), 10);  // the count gives 0002 again
  EXPECT_EQ(third.TransactionNumber, "ING-202601-0003");
  // Two January rows give 3, and the step past taken numbers looks at the whole number:
  // ING-202601-0003 exists, but EGR-202601-0003 is still free.
  EXPECT_EQ(Create(account_, purchases_, Day(2026, 1, 8), 10).TransactionNumber, "EGR-202601-0003");
  EXPECT_EQ(NumberingViolations(), "");
}

TEST_F(TransactionNumberingDbTest, RenumberingInsideItsMonthDoesNotBlockTheNextOfThatPrefix) {
  Create(account_, sales_, Day(2026, 1, 5), 10);
  auto second = Create(account_, sales_, Day(2026, 1, 6), 10);
  // The new type draws 2 + 1 = 3, yet January keeps two rows. The following expense is therefore
  // offered 3 as well and has to move to 0004.
  second.CategoryID = purchases_;
  ASSERT_TRUE(Update(second));
  EXPECT_EQ(second.TransactionNumber, "EGR-202601-0003");

  const auto expense = Create(account_, purchases_, Day(2026, 1, 9), 10);  // the count gives 0003 again
  EXPECT_EQ(expense.TransactionNumber, "EGR-202601-0004");
  EXPECT_EQ(NumberingViolations(), "");
}

TEST_F(TransactionNumberingDbTest, ConcurrentCreatesInOneMonthGetDistinctConsecutiveNumbers) {
  constexpr int kThreads = 6;
  constexpr int kEach = 8;
  // Each thread writes only to its own slot, so the strings need no lock; they are read after the
  // joins.
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Even threads store sales and odd ones purchases, so both prefixes compete for the count
        // of March 2026; the days run from 1 to 8 and stay within that month.
        auto transaction = Draft(account_, t % 2 == 0 ? sales_ : purchases_, Day(2026, 3, 1 + i), 1);
        const auto made = uow_->RunInTransaction(
            ctx_, [&](domain::UnitOfWork& tx) { return tx.Transactions().CreateTransaction(ctx_, transaction); });
        if (!made) failures[t] += made.error().Message() + "; ";
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;

  EXPECT_EQ(NumberingViolations(), "");
  // Each create counted every one committed before it: the sequences are exactly 1..n.
  const auto rows = pqxx::nontransaction(*admin_).exec(
      "SELECT substring(transaction_number from 12)::int FROM transactions ORDER BY 1");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kThreads * kEach));
  // With 6 * 8 = 48 sorted rows, a duplicate or a gap would put some row out of step with its
  // index.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0].as<int>(), static_cast<int>(i + 1));
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
