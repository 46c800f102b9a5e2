/*
 * Runs the category repository against a real database, from single rows up to the paged listings.
 * The table is not empty at the start: it holds five system categories, and the expected lists and
 * totals include or exclude them on purpose. Two listings are told apart: the full one, which
 * shows the system rows, and the selectable one, which hides them. Both take a page, a size and an
 * optional filter, and report totals for all matching rows and not just for the page.
 */
#include "infrastructure/persistence/category_repository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persistence_fixture.h"

namespace sorlen::infrastructure::persistence {
namespace {

using sorlen::testing::PersistenceTest;

class CategoryRepositoryTest : public PersistenceTest {
 protected:
  domain::CategoryRepository& repo() { return uow_->Categories(); }

  // Returns the object that CreateCategory has filled with its ID and timestamps. Leaving out the
  // budget means no budget at all, which is not the same as a budget of zero.
  domain::Category Create(const std::string& name, const std::string& type,
                          std::optional<base::Decimal> budget = std::nullopt) {
    domain::Category category;
    category.Name = name;
    category.Type = type;
    category.MonthlyBudget = budget;
    const auto made = repo().CreateCategory(ctx_, category);
    EXPECT_TRUE(made) << (made ? "" : made.error().Message());
    return category;
  }

  // Looks the ID up with plain SQL, so that it can serve as an independent check on the
  // repository's own search. The type is needed because one system name exists under three types.
  std::int64_t SeededID(const std::string& name, const std::string& type) {
    return std::stoll(Scalar("SELECT id FROM categories WHERE name = '" + name + "' AND type = '" + type + "'"));
  }

  // Joins name and type, since a name alone does not identify a category. Comparing the resulting
  // lists checks content and order at once.
  static std::vector<std::string> Names(const std::vector<domain::Category>& categories) {
    std::vector<std::string> names;
    for (const auto& category : categories) names.push_back(category.Name + "/" + category.Type);
    return names;
  }
};

// Meant for literals that are valid decimals, as the parse result is dereferenced directly.
base::Decimal Dec(const char* text) { return *base::Decimal::Parse(text); }

TEST_F(CategoryRepositoryTest, CreatesAndReadsBackWithAndWithoutBudget) {
  const auto with = Create("Sueldos", "Egreso", Dec("1500.5"));
  const auto without = Create("Ventas", "Ingreso");
  EXPECT_EQ(with.CreatedAt, with.UpdatedAt);

  auto read = repo().GetCategoryByID(ctx_, with.ID);
  ASSERT_TRUE(read) << read.error().Message();
  EXPECT_EQ(read->Name, "Sueldos");
  EXPECT_EQ(read->Type, "Egreso");
  EXPECT_EQ(read->MonthlyBudget, Dec("1500.5"));
  EXPECT_EQ(read->CreatedAt, with.CreatedAt);

  read = repo().GetCategoryByID(ctx_, without.ID);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->MonthlyBudget, std::nullopt);
  // An absent budget must be NULL in the table too, not a zero that happens to be read back as
  // absent.
  EXPECT_EQ(Scalar("SELECT monthly_budget FROM categories WHERE id = " + std::to_string(without.ID)), "NULL");
}

// A tie is rounded up, from 10.005 to 10.01. The cast to text compares the stored digits without
// going through a number type.
TEST_F(CategoryRepositoryTest, BudgetsKeepTwoDecimals) {
  const auto category = Create("Luz", "Egreso", Dec("10.005"));
  EXPECT_EQ(Scalar("SELECT monthly_budget::text FROM categories WHERE id = " + std::to_string(category.ID)), "10.01");
}

TEST_F(CategoryRepositoryTest, UpdateWritesEveryFieldAndClearsAnAbsentBudget) {
  auto category = Create("Luz", "Egreso", Dec("80"));
  category.Name = "Energía";
  category.Type = "Ingreso";
  // The stored 80 has to be overwritten with NULL; an update that skipped absent fields would
  // leave it in place.
  category.MonthlyBudget.reset();
  ASSERT_EQ(repo().UpdateCategory(ctx_, category).value_or(-1), 1);
  auto read = repo().GetCategoryByID(ctx_, category.ID);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Name, "Energía");
  EXPECT_EQ(read->Type, "Ingreso");
  EXPECT_EQ(read->MonthlyBudget, std::nullopt);
  EXPECT_EQ(read->CreatedAt, category.CreatedAt);

  // No row has this ID, so the blank name and type are not written anywhere and the result is a
  // count of 0, not an error.
  domain::Category ghost;
  ghost.ID = 4242;
  EXPECT_EQ(repo().UpdateCategory(ctx_, ghost).value_or(-1), 0);
  EXPECT_EQ(repo().DeleteCategory(ctx_, 4242).value_or(-1), 0);
}

// The first two rows share a name and differ in type, which is allowed; the twin repeats both and
// is refused.
TEST_F(CategoryRepositoryTest, NameAndTypeAreUniqueTogether) {
  Create("Varios", "Egreso");
  Create("Varios", "Ingreso");
  domain::Category twin;
  twin.Name = "Varios";
  twin.Type = "Egreso";
  const auto made = repo().CreateCategory(ctx_, twin);
  ASSERT_FALSE(made);
  EXPECT_TRUE(made.error().Message().starts_with("failed to create category: ")) << made.error().Message();
  EXPECT_TRUE(made.error().Is(base::ErrorKind::UniqueViolation));
}

// This check is stricter than the table's own rule: the table accepts a name again under another
// type, but here any row with the name counts, except the one left out. Leaving out the seeded
// Egreso row still gives true, because the Ingreso and Ajuste rows bear the same name.
TEST_F(CategoryRepositoryTest, CategoryExistsIgnoresTheType) {
  const auto own = Create("Ventas", "Ingreso");
  struct Case {
    const char* what;
    std::string name;
    std::int64_t exclude;
    bool want;
  };
  const Case cases[] = {
      {"seeded twins of another type", "Ajuste por Reconciliación", SeededID("Ajuste por Reconciliación", "Egreso"),
       true},
      {"own row left out", "Ventas", own.ID, false},
      {"nothing left out", "Ventas", 0, true},
      {"letter case counts", "ventas", 0, false},
      {"unknown name", "Compras", 0, false},
  };
  for (const auto& c : cases) {
    const auto exists = repo().CategoryExists(ctx_, c.name, c.exclude);
    ASSERT_TRUE(exists) << c.what;
    EXPECT_EQ(*exists, c.want) << c.what;
  }
}

TEST_F(CategoryRepositoryTest, FindsByNameAndType) {
  auto found = repo().FindByNameAndType(ctx_, "Ajuste por Reconciliación", "Egreso");
  ASSERT_TRUE(found) << found.error().Message();
  EXPECT_EQ(found->Type, "Egreso");
  EXPECT_EQ(found->ID, SeededID("Ajuste por Reconciliación", "Egreso"));

  // This name exists only under Egreso, so finding nothing shows that the type takes part in the
  // search.
  const auto missing = repo().FindByNameAndType(ctx_, "Anular Transacción E", "Ingreso");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Message(), "failed to find category by name and type: no rows in result set");
  EXPECT_TRUE(base::IsNoRows(missing.error()));

  const auto by_id = repo().GetCategoryByID(ctx_, 4242);
  ASSERT_FALSE(by_id);
  EXPECT_EQ(by_id.error().Message(), "failed to get category: no rows in result set");
}

// System rows and added ones are sorted together by name. The three rows with the same name are
// expected as Ajuste, Ingreso, Egreso, which is not alphabetical, so the type does not decide
// between equal names.
TEST_F(CategoryRepositoryTest, TheFullListHasTheSystemRowsByName) {
  Create("Zapatos", "Egreso");
  Create("Arriendo", "Egreso");
  auto all = repo().GetAllCategories(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  const std::vector<std::string> want = {
      "Ajuste por Reconciliación/Ajuste", "Ajuste por Reconciliación/Ingreso", "Ajuste por Reconciliación/Egreso",
      "Anular Transacción E/Egreso",      "Anular Transacción I/Ingreso",      "Arriendo/Egreso",
      "Zapatos/Egreso"};
  EXPECT_EQ(Names(*all), want);
}

TEST_F(CategoryRepositoryTest, PagesCountAndCut) {
  // The leading zero makes text order agree with number order; without it "Gasto 10" would sort
  // before "Gasto 2" and the expected page edges would be wrong.
  for (int i = 1; i <= 25; ++i) Create("Gasto " + std::string(i < 10 ? "0" : "") + std::to_string(i), "Egreso");
  struct Case {
    const char* what;
    std::int64_t page;
    std::optional<std::string> filter;
    std::int64_t total;
    std::int64_t pages;
    std::vector<std::string> first_and_last;  // of the page
    std::size_t size;
  };
  // 25 rows in pages of 10 make 3 pages, the last with 5 rows. A page past the end is no error: it
  // is empty but still reports the totals. Filters ignore letter case and act as patterns: "Gasto
  // 2_" finds 20 to 25, six rows, and "Gasto%5" finds 05, 15 and 25.
  const Case cases[] = {
      {"first page", 1, "gasto", 25, 3, {"Gasto 01", "Gasto 10"}, 10},
      {"last page is partial", 3, "Gasto", 25, 3, {"Gasto 21", "Gasto 25"}, 5},
      {"beyond the last page", 4, "Gasto", 25, 3, {}, 0},
      {"no match", 1, "Nada", 0, 0, {}, 0},
      {"underscore is a wildcard", 1, "Gasto 2_", 6, 1, {"Gasto 20", "Gasto 25"}, 6},
      {"percent is a wildcard", 1, "Gasto%5", 3, 1, {"Gasto 05", "Gasto 25"}, 3},
  };
  for (const auto& c : cases) {
    auto page = repo().GetPaginatedCategories(ctx_, c.page, 10, c.filter);
    ASSERT_TRUE(page) << c.what << ": " << page.error().Message();
    EXPECT_EQ(page->TotalCount, c.total) << c.what;
    EXPECT_EQ(page->TotalPages, c.pages) << c.what;
    EXPECT_EQ(page->Page, c.page) << c.what;
    EXPECT_EQ(page->PageSize, 10) << c.what;
    // Fatal, because front() and back() below need a page with rows; cases with size 0 have no
    // expected names to index either.
    ASSERT_EQ(page->Data.size(), c.size) << c.what;
    if (c.size > 0) {
      EXPECT_EQ(page->Data.front().Name, c.first_and_last[0]) << c.what;
      EXPECT_EQ(page->Data.back().Name, c.first_and_last[1]) << c.what;
    }
  }
}

// The filter is matched against the type as well as the name, as a part of the text and without
// regard to case. "ngres" occurs in "Ingreso" but not in "Egreso", so no expense category slips
// in.
TEST_F(CategoryRepositoryTest, ASearchForATypeFindsEveryCategoryOfThatType) {
  Create("Ventas", "Ingreso");
  Create("Compras", "Egreso");
  for (const char* filter : {"Ingreso", "INGRESO", "ngres"}) {
    auto page = repo().GetPaginatedCategories(ctx_, 1, 50, std::string(filter));
    ASSERT_TRUE(page);
    EXPECT_EQ(Names(page->Data), (std::vector<std::string>{"Ajuste por Reconciliación/Ingreso",
                                                           "Anular Transacción I/Ingreso", "Ventas/Ingreso"}))
        << filter;
  }
}

TEST_F(CategoryRepositoryTest, TheSelectableListingLeavesOutTheSystemRows) {
  Create("Ventas", "Ingreso");
  Create("Mi Anular Transacción", "Egreso");
  Create("Una anular transacción", "Egreso");
  Create("Ajuste", "Egreso");
  for (int i = 1; i <= 11; ++i) Create("Rubro " + std::string(i < 10 ? "0" : "") + std::to_string(i), "Egreso");

  auto all = repo().GetPaginatedCategories(ctx_, 1, 100, std::nullopt);
  ASSERT_TRUE(all);
  // Five system rows, the four categories created by name and the eleven numbered ones: 20 in all.
  EXPECT_EQ(all->TotalCount, 5 + 15);

  std::vector<std::string> seen;
  std::int64_t pages = 0;
  for (std::int64_t page = 1; page <= 3; ++page) {
    auto selectable = repo().GetSelectablePaginatedCategories(ctx_, page, 6, std::nullopt, std::nullopt);
    ASSERT_TRUE(selectable) << selectable.error().Message();
    // The five system rows drop out, and so does "Mi Anular Transacción", because it contains a
    // system phrase: 20 - 6 = 14. "Una anular transacción" stays, as letter case counts here, and
    // so does "Ajuste", which is only part of a phrase.
    EXPECT_EQ(selectable->TotalCount, 14);
    pages = selectable->TotalPages;
    for (const auto& category : selectable->Data) seen.push_back(category.Name);
  }
  EXPECT_EQ(pages, 3);
  ASSERT_EQ(seen.size(), 14u);
  // Checked over the joined pages (6, 6 and 2 rows), so the order must also hold from one page to
  // the next.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  for (const auto& name : seen) {
    EXPECT_EQ(name.find("Anular Transacción"), std::string::npos) << name;
    EXPECT_EQ(name.find("Ajuste por Reconciliación"), std::string::npos) << name;
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Una anular transacción"), seen.end());

  // The system rows named "Ajuste por Reconciliación" match this filter too; they must stay hidden
  // even when searched for.
  auto filtered = repo().GetSelectablePaginatedCategories(ctx_, 1, 10, std::string("ajuste"), std::nullopt);
  ASSERT_TRUE(filtered);
  EXPECT_EQ(Names(filtered->Data), std::vector<std::string>{"Ajuste/Egreso"});
}

// With two rows per page, the seven Gasto rows would fill the first pages. Had the type been
// applied after cutting the page, page 1 would come out empty, so it has to take part in both the
// selection and the count.
TEST_F(CategoryRepositoryTest, TheSelectableListingOfOneTypeHoldsOnlyThatTypeOnEveryPage) {
  // By name every expense category comes before the income ones.
  for (int i = 1; i <= 7; ++i) Create("Gasto " + std::to_string(i), "Egreso");
  for (int i = 1; i <= 3; ++i) Create("Venta " + std::to_string(i), "Ingreso");
  struct Case {
    std::int64_t page;
    std::optional<std::string> filter;
    std::vector<std::string> want;
    std::int64_t want_total;
  };
  // Filter and type must both hold. "3" matches "Gasto 3" and "Venta 3", of which only the second
  // is Ingreso; "egreso" matches only rows of the other type, so nothing remains.
  const Case cases[] = {
      {1, std::nullopt, {"Venta 1/Ingreso", "Venta 2/Ingreso"}, 3},
      {2, std::nullopt, {"Venta 3/Ingreso"}, 3},
      {1, std::string("3"), {"Venta 3/Ingreso"}, 1},
      {1, std::string("egreso"), {}, 0},
  };
  for (const auto& c : cases) {
    const auto label = std::to_string(c.page) + "/" + c.filter.value_or("-");
    auto page = repo().GetSelectablePaginatedCategories(ctx_, c.page, 2, c.filter, std::string("Ingreso"));
    ASSERT_TRUE(page) << label << ": " << page.error().Message();
    EXPECT_EQ(Names(page->Data), c.want) << label;
    EXPECT_EQ(page->TotalCount, c.want_total) << label;
  }
}

// Pages and sizes start at 1. For the largest page number, (page - 1) * 10 does not fit in 64
// bits, so it is refused as invalid input, unlike a merely too high page, which comes back empty.
TEST_F(CategoryRepositoryTest, PagesThatCannotExistAreRefused) {
  struct Case {
    std::int64_t page;
    std::int64_t size;
  };
  const Case cases[] = {{0, 10}, {1, 0}, {-1, 10}, {std::numeric_limits<std::int64_t>::max(), 10}};
  for (const auto& c : cases) {
    const auto result = repo().GetPaginatedCategories(ctx_, c.page, c.size, std::nullopt);
    ASSERT_FALSE(result) << c.page << "/" << c.size;
    EXPECT_EQ(result.error().Kind(), base::ErrorKind::InvalidInput);
  }
}

TEST_F(CategoryRepositoryTest, DeleteRemovesTheRow) {
  const auto category = Create("Ventas", "Ingreso");
  ASSERT_TRUE(repo().DeleteCategory(ctx_, category.ID));
  // The assertion above only shows that no error occurred; this query shows that the row is gone.
  EXPECT_EQ(Scalar("SELECT count(*) FROM categories WHERE id = " + std::to_string(category.ID)), "0");
}

TEST_F(CategoryRepositoryTest, CountsOnlyTheCategorysTransactionsAndLocksEvenAMissingRow) {
  const auto used = Create("Ventas", "Ingreso");
  const auto other = Create("Sueldos", "Egreso");
  // The transactions below are inserted once per row of accounts, so exactly one account must
  // exist for the expected counts to hold.
  Run("INSERT INTO accounts (name, type, initial_balance, created_at, updated_at) "
      "VALUES ('Caja', 'Ahorros', 0, now(), now())");
  for (const auto& [category, number] : {std::pair{used.ID, 1}, {used.ID, 2}, {other.ID, 3}}) {
    Run("INSERT INTO transactions (amount, account_id, category_id, transaction_number, created_at, updated_at) "
        "SELECT 5, id, " + std::to_string(category) + ", 'ING-202601-" + std::to_string(number) +
        "', now(), now() FROM accounts");
  }
  struct Case {
    std::int64_t id;
    std::int64_t want;
  };
  // The last case has no category row: the lock must succeed all the same and the count be 0.
  for (const auto& c : {Case{used.ID, 2}, Case{other.ID, 1}, Case{999, 0}}) {
    // The lock comes first and in the same transaction as the count; if it fails, its error
    // becomes the result of the whole transaction.
    const auto counted = uow_->RunInTransaction(ctx_, [&](domain::UnitOfWork& tx) -> base::Result<std::int64_t> {
      if (auto locked = tx.Categories().LockCategory(ctx_, c.id); !locked) return base::Fail(locked.error());
      return tx.Categories().CountTransactions(ctx_, c.id);
    });
    ASSERT_TRUE(counted) << c.id << ": " << counted.error().Message();
    EXPECT_EQ(*counted, c.want) << c.id;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence
