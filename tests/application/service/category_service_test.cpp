/*
 * Runs the category service against a database that already holds the seeded system categories,
 * and checks returned messages, stored rows and log text. Pages, filters and lookups are tested
 * with those rows in view, since some queries include them and the selectable ones leave them out.
 * Write tests cover name clashes, the ban on deleting or retyping a category in use, and the wait
 * for a transaction still being inserted. Table cases run in order on one database, so later ones
 * build on what earlier ones stored.
 */
#include "application/service/category_service_impl.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "db_service_fixture.h"

namespace sorlen::application::service {
namespace {

using sorlen::testing::RollingBackUnitOfWork;

// Without a budget argument the category has none, which is stored as NULL and is not the same as
// a budget of zero.
domain::Category NewCategory(const std::string& name, const std::string& type,
                             std::optional<base::Decimal> budget = std::nullopt) {
  domain::Category category;
  category.Name = name;
  category.Type = type;
  category.MonthlyBudget = budget;
  return category;
}

// Binds the service to the fixture's database and loggers. service_ is built during construction,
// after the base members it uses, so the base constructor must have set up root_ and loggers_.
class CategoryServiceTest : public sorlen::testing::ServiceTest {
 protected:
  std::unique_ptr<CategoryServiceImpl> ServiceOver(std::shared_ptr<domain::UnitOfWork> uow) {
    return NewCategoryService(std::move(uow), loggers_.info, loggers_.error);
  }

  // Stores a category without a budget through the service and returns it with the ID that
  // CreateCategory filled in. It uses EXPECT because a function with a return value can't hold
  // ASSERT macros.
  domain::Category Create(const std::string& name, const std::string& type) {
    auto category = NewCategory(name, type);
    const auto created = service_->CreateCategory(ctx_, category);
    EXPECT_TRUE(created) << created.error().Message();
    return category;
  }

  std::string CategoryCount() { return Scalar("SELECT count(*) FROM categories"); }

  // Refused with `want`, or accepted when `want` is null.
  void ExpectUpdate(const domain::Category& changed, const char* want, const std::string& label) {
    const auto updated = service_->UpdateCategory(ctx_, changed);
    if (want) {
      ASSERT_FALSE(updated) << label;
      EXPECT_EQ(updated.error().Message(), want) << label;
    } else {
      EXPECT_TRUE(updated) << label << ": " << updated.error().Message();
    }
  }

  // The type is needed beside the name, because seeded rows of different types share a name.
  std::int64_t SeededID(const std::string& name, const std::string& type) {
    return Id("SELECT id FROM categories WHERE name = '" + name + "' AND type = '" + type + "'");
  }

  std::unique_ptr<CategoryServiceImpl> service_ = ServiceOver(root_);
};

// The queries with "id > 5" rely on the same number to leave out the seeded rows, so the two must
// change together.
constexpr int kSeeded = 5;  // the voiding and reconciliation categories of a new database

TEST_F(CategoryServiceTest, PagesAreClampedAndDefaulted) {
  // 25 own categories beside the 5 seeded ones.
  Run("INSERT INTO categories (name, type, created_at, updated_at) "
      "SELECT 'Categoria ' || lpad(i::text, 2, '0'), 'Egreso', now(), now() FROM generate_series(1, 25) AS i");
  struct Case {
    std::int64_t page, page_size;
    std::int64_t want_page, want_size;
    std::size_t want_rows;
    std::int64_t want_total_pages;
  };
  // With 30 rows and a size of 7 there are 5 pages, the last holding 30 - 28 = 2 rows. Pages below
  // 1 become 1 and pages above 100 become 100, which is past the end here and gives an empty list,
  // not an error. Sizes of zero or less become 10, while 500 is taken as it is.
  const Case cases[] = {
      {0, 7, 1, 7, 7, 5},          {-3, 7, 1, 7, 7, 5},          {2, 7, 2, 7, 7, 5},
      {5, 7, 5, 7, 2, 5},          {101, 7, 100, 7, 0, 5},       {150, 7, 100, 7, 0, 5},
      {1, 0, 1, 10, 10, 3},        {3, -4, 3, 10, 10, 3},        {1, 500, 1, 500, 30, 1},
  };
  for (const auto& c : cases) {
    const auto label = std::to_string(c.page) + "/" + std::to_string(c.page_size);
    const auto got = service_->GetPaginatedCategories(ctx_, c.page, c.page_size, std::nullopt);
    ASSERT_TRUE(got) << label << ": " << got.error().Message();
    EXPECT_EQ(got->Page, c.want_page) << label;
    EXPECT_EQ(got->PageSize, c.want_size) << label;
    EXPECT_EQ(got->Data.size(), c.want_rows) << label;
    // The total counts all matching rows, so it stays 30 even on an empty page.
    EXPECT_EQ(got->TotalCount, 25 + kSeeded) << label;
    EXPECT_EQ(got->TotalPages, c.want_total_pages) << label;

    // The same clamping applies here, but the seeded rows are left out. Row and page numbers
    // therefore differ from the table, as 25 rows make 4 pages of 7, and only the total of 25 is
    // compared.
    const auto selectable = service_->GetSelectablePaginatedCategories(ctx_, c.page, c.page_size, std::nullopt, std::nullopt);
    ASSERT_TRUE(selectable) << label << ": " << selectable.error().Message();
    EXPECT_EQ(selectable->Page, c.want_page) << label;
    EXPECT_EQ(selectable->PageSize, c.want_size) << label;
    EXPECT_EQ(selectable->TotalCount, 25) << label;
    for (const auto& category : selectable->Data) EXPECT_EQ(category.Name.rfind("Categoria ", 0), 0u) << label;
  }
}

TEST_F(CategoryServiceTest, FilterMatchesNameOrTypeInAnyCase) {
  Create("Ventas", "Ingreso");
  Create("Sueldos", "Egreso");
  // The filter hits the type here, not the name: "Ventas" is found through "Ingreso", whatever the
  // letter case, and "Sueldos" with type "Egreso" is not.
  const auto got = service_->GetPaginatedCategories(ctx_, 1, 50, std::string("INGRESO"));
  ASSERT_TRUE(got) << got.error().Message();
  // "Ventas" and the seeded income rows ("Anular Transacción I", "Ajuste por Reconciliación").
  EXPECT_EQ(got->TotalCount, 3);
  const auto selectable = service_->GetSelectablePaginatedCategories(ctx_, 1, 50, std::string("ingreso"), std::nullopt);
  ASSERT_TRUE(selectable) << selectable.error().Message();
  // The seeded income rows match the filter too, but can't be selected, so one row is left.
  ASSERT_EQ(selectable->Data.size(), 1u);
  EXPECT_EQ(selectable->Data[0].Name, "Ventas");
}

TEST_F(CategoryServiceTest, CreateStoresAndLogs) {
  auto category = NewCategory("Ventas", "Ingreso", base::Decimal::Parse("1500.50").value());
  ASSERT_TRUE(service_->CreateCategory(ctx_, category));
  EXPECT_GT(category.ID, 0);
  const auto read = service_->GetCategoryByID(ctx_, category.ID);
  ASSERT_TRUE(read) << read.error().Message();
  // Decimals compare by value: 1500.50 written and 1500.5 expected are equal.
  EXPECT_EQ(read->MonthlyBudget, base::Decimal::Parse("1500.5").value());
  EXPECT_NE(LogText().find("Category created: Ventas (Ingreso)"), std::string::npos);
}

TEST_F(CategoryServiceTest, CreateRefusals) {
  Create("Ventas", "Ingreso");
  struct Case {
    const char* name;
    const char* type;
    const char* want;  // nullptr: accepted
  };
  // A name must be unique across types, so "Ventas" is refused as "Egreso" too, and seeded names
  // are taken as well. Letter case counts, which lets "ventas" in beside "Ventas".
  const Case cases[] = {
      {"", "Ingreso", "el campo Name es requerido"},
      {"Otros", "", "el campo Type es requerido"},
      {"", "", "el campo Name es requerido\nel campo Type es requerido"},
      {"Ventas", "Ingreso", "ya existe una categoria con el mismo nombre ingresado"},
      {"Ventas", "Egreso", "ya existe una categoria con el mismo nombre ingresado"},
      {"Anular Transacción E", "Ingreso", "ya existe una categoria con el mismo nombre ingresado"},
      {"ventas", "Ingreso", nullptr},
      {"Varios", "Cualquiera", nullptr},  // the type only has to be present
  };
  for (const auto& c : cases) {
    const auto label = std::string(c.name) + "/" + c.type;
    // Taken in each round, since accepted cases raise the count for those that follow.
    const auto before = CategoryCount();
    auto category = NewCategory(c.name, c.type);
    const auto created = service_->CreateCategory(ctx_, category);
    if (c.want) {
      ASSERT_FALSE(created) << label;
      EXPECT_EQ(created.error().Message(), c.want) << label;
      EXPECT_EQ(CategoryCount(), before) << label;
    } else {
      EXPECT_TRUE(created) << label << ": " << created.error().Message();
    }
  }
  EXPECT_NE(LogText().find("Validation failed creating category: el campo Name es requerido\nel campo Type es "
                           "requerido"),
            std::string::npos);
}

TEST_F(CategoryServiceTest, UpdateRefusalsAndAcceptance) {
  const auto sales = Create("Ventas", "Ingreso");
  Create("Sueldos", "Egreso");
  const auto adjustment = SeededID("Ajuste por Reconciliación", "Egreso");
  struct Case {
    std::int64_t id;
    const char* name;
    const char* type;
    const char* want;  // nullptr: accepted
  };
  // The refused cases come before the rename, so the category is still called "Ventas" when its
  // own name is tried. With ID 0 the update passes validation and fails only because no row
  // matches.
  const Case cases[] = {
      {sales.ID, "Sueldos", "Ingreso", "ya existe otra categoria con el mismo nombre ingresado"},
      {sales.ID, "", "Ingreso", "el campo Name es requerido"},
      {-1, "Ventas", "Ingreso", "ID de categoría inválido: -1"},
      // Other seeded rows bear the same name.
      {adjustment, "Ajuste por Reconciliación", "Egreso", "ya existe otra categoria con el mismo nombre ingresado"},
      {sales.ID, "Ventas", "Ingreso", nullptr},  // its own name is no duplicate
      {sales.ID, "Ventas de mostrador", "Ingreso", nullptr},
      {0, "Nueva", "Ingreso", kCategoryNotFound.data()},  // reaches the database, changes nothing
  };
  for (const auto& c : cases) {
    const auto label = std::to_string(c.id) + "/" + c.name;
    auto changed = NewCategory(c.name, c.type);
    changed.ID = c.id;
    ExpectUpdate(changed, c.want, label);
  }
  // Just the one accepted rename may show; the refused and the unmatched updates must leave both
  // rows alone.
  EXPECT_EQ(Scalar("SELECT string_agg(name, ',' ORDER BY id) FROM categories WHERE id > 5"),
            "Ventas de mostrador,Sueldos");
  EXPECT_NE(LogText().find("Category updated: Ventas de mostrador (ID: " + std::to_string(sales.ID) + ")"),
            std::string::npos);
  EXPECT_NE(LogText().find("Validation failed updating category: el campo Name es requerido"), std::string::npos);
}

TEST_F(CategoryServiceTest, UpdateWithoutBudgetClearsIt) {
  auto category = NewCategory("Sueldos", "Egreso", base::Decimal::Parse("800").value());
  ASSERT_TRUE(service_->CreateCategory(ctx_, category));
  // An update writes the whole record: a missing budget means "remove it", not "leave it as it
  // was". The category still has the ID that create filled in.
  category.MonthlyBudget.reset();
  ASSERT_TRUE(service_->UpdateCategory(ctx_, category));
  EXPECT_EQ(Scalar("SELECT monthly_budget FROM categories WHERE id = " + std::to_string(category.ID)), "NULL");
}

TEST_F(CategoryServiceTest, NegativeIdsAreRefusedBeforeTheDatabase) {
  // A canceled context fails any statement: only a refusal made before it can come back.
  const auto canceled = Canceled();
  struct Case {
    const char* what;
    std::function<base::Status()> call;
  };
  const Case cases[] = {
      {"get", [&]() -> base::Status {
         auto got = service_->GetCategoryByID(canceled, -1);
         if (!got) return base::Fail(got.error());
         return {};
       }},
      {"update", [&] {
         auto category = NewCategory("Ventas", "Ingreso");
         category.ID = -1;
         return service_->UpdateCategory(canceled, category);
       }},
      {"delete", [&] { return service_->DeleteCategory(canceled, -1); }},
  };
  for (const auto& c : cases) {
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), "ID de categoría inválido: -1") << c.what;
  }
}

// Unlike accounts, categories refuse only negative IDs up front. Zero goes to the database and
// comes back as "no rows", with a prefix from the read but with the plain not-found message from
// the delete.
TEST_F(CategoryServiceTest, IdZeroReachesTheDatabase) {
  const auto got = service_->GetCategoryByID(ctx_, 0);
  ASSERT_FALSE(got);
  EXPECT_TRUE(base::IsNoRows(got.error()));
  EXPECT_EQ(got.error().Message().rfind("failed to get category: ", 0), 0u) << got.error().Message();

  const auto deleted = service_->DeleteCategory(ctx_, 0);
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().Message(), kCategoryNotFound);
  EXPECT_TRUE(base::IsNoRows(deleted.error()));
  EXPECT_NE(LogText().find("Failed to delete category 0: " + std::string(kCategoryNotFound)), std::string::npos);
  // Deleting ID 0 must not touch the seeded rows.
  EXPECT_EQ(CategoryCount(), std::to_string(kSeeded));
}

TEST_F(CategoryServiceTest, FindsBySystemTypeAndName) {
  // The seeded name exists under more than one type, so the ID check shows that the type takes
  // part in the lookup.
  const auto found = service_->GetCategoryByTypeAndName(ctx_, "Egreso", "Ajuste por Reconciliación");
  ASSERT_TRUE(found) << found.error().Message();
  EXPECT_EQ(found->ID, SeededID("Ajuste por Reconciliación", "Egreso"));
  EXPECT_EQ(found->Type, "Egreso");

  const auto missing = service_->GetCategoryByTypeAndName(ctx_, "Ingreso", "No existe");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(base::IsNoRows(missing.error()));
  EXPECT_EQ(missing.error().Message().rfind("failed to find category by name and type: ", 0), 0u);
}

TEST_F(CategoryServiceTest, GetAllIncludesTheSystemCategories) {
  Create("Ventas", "Ingreso");
  const auto all = service_->GetAllCategories(ctx_);
  ASSERT_TRUE(all) << all.error().Message();
  // Five seeded rows and the new one make six. The first and last names show the order by name, as
  // "Ventas" sorts after the seeded ones.
  EXPECT_EQ(all->size(), kSeeded + 1u);
  EXPECT_EQ(all->front().Name, "Ajuste por Reconciliación");
  EXPECT_EQ(all->back().Name, "Ventas");
}

// The category without transactions can go while the used one stays, so the check concerns the
// given category alone. A refusal keeps both the category and its transaction.
TEST_F(CategoryServiceTest, DeleteIsRefusedWhileTheCategoryHasTransactions) {
  const auto used = Create("Ventas", "Ingreso");
  const auto unused = Create("Sueldos", "Egreso");
  InsertTransaction(InsertAccount("Caja"), used.ID);

  const auto refused = service_->DeleteCategory(ctx_, used.ID);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().Message(), kCategoryHasTransactions);
  EXPECT_EQ(Scalar("SELECT count(*) FROM categories WHERE id = " + std::to_string(used.ID)), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "1");

  ASSERT_TRUE(service_->DeleteCategory(ctx_, unused.ID));
  EXPECT_EQ(Scalar("SELECT count(*) FROM categories WHERE id = " + std::to_string(unused.ID)), "0");
  EXPECT_NE(LogText().find("Category deleted: " + std::to_string(unused.ID)), std::string::npos);
}

TEST_F(CategoryServiceTest, AUsedCategoryKeepsItsTypeButTakesANewNameAndBudget) {
  const auto used = Create("Publicidad", "Egreso");
  const auto unused = Create("Donaciones", "Egreso");
  InsertTransaction(InsertAccount("Caja"), used.ID);
  struct Case {
    std::int64_t id;
    const char* name;
    const char* type;
    const char* budget;
    const char* want;  // nullptr: accepted
  };
  // The second case joins a forbidden type change with a new name and budget that would be fine
  // alone, and the whole update is refused. The third sends the same name and budget with the old
  // type and passes. The last shows that a category without transactions may change its type.
  const Case cases[] = {
      {used.ID, "Publicidad", "Ingreso", nullptr, kCategoryTypeInUse.data()},
      {used.ID, "Publicidad y medios", "Ingreso", "300", kCategoryTypeInUse.data()},
      {used.ID, "Publicidad y medios", "Egreso", "300", nullptr},
      {unused.ID, "Donaciones", "Ingreso", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const auto label = std::string(c.name) + "/" + c.type;
    // A null budget in the table becomes an empty optional, so Parse is never called with a null
    // pointer.
    auto changed = NewCategory(c.name, c.type, c.budget ? base::Decimal::Parse(c.budget) : std::nullopt);
    changed.ID = c.id;
    ExpectUpdate(changed, c.want, label);
  }
  // Read after all cases: the used category took the name and the budget, shown with two decimals,
  // but kept its type.
  EXPECT_EQ(Scalar("SELECT name || '|' || type || '|' || monthly_budget FROM categories WHERE id = " +
                   std::to_string(used.ID)),
            "Publicidad y medios|Egreso|300.00");
  EXPECT_EQ(Scalar("SELECT type FROM categories WHERE id = " + std::to_string(unused.ID)), "Ingreso");
}

TEST_F(CategoryServiceTest, TypeChangeWaitsForATransactionBeingAddedAndThenRefuses) {
  const auto category = Create("Publicidad", "Egreso");

  // The type change starts while a transaction for this category is still being inserted. A check
  // made too early would find the category unused and let the type change under the new row, so
  // the update must wait and then refuse. The timeout bounds that wait to 60 seconds.
  const auto updated = CallWhileInsertPending(InsertAccount("Caja"), category.ID, [&] {
    auto changed = NewCategory("Publicidad", "Ingreso");
    changed.ID = category.ID;
    return service_->UpdateCategory(ctx_.WithTimeout(std::chrono::seconds(60)), changed);
  });
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error().Message(), kCategoryTypeInUse);
  EXPECT_EQ(Scalar("SELECT type FROM categories WHERE id = " + std::to_string(category.ID)), "Egreso");
}

// With a recurring rule but no transactions, the service's own check finds nothing and the foreign
// key refuses the delete. The message starts with "ERROR: " directly; the account service puts a
// prefix before it.
TEST_F(CategoryServiceTest, DeleteOfACategoryARuleNamesReturnsTheDatabasesError) {
  const auto category = Create("Arriendos", "Egreso");
  InsertRecurringRule(InsertAccount("Caja"), category.ID);

  const auto failed = service_->DeleteCategory(ctx_, category.ID);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().Is(base::ErrorKind::ForeignKeyViolation));
  EXPECT_EQ(failed.error().Message().rfind("ERROR: ", 0), 0u) << failed.error().Message();
  EXPECT_NE(LogText().find("Failed to delete category " + std::to_string(category.ID) + ": ERROR: "),
            std::string::npos);
}

TEST_F(CategoryServiceTest, DeleteWaitsForATransactionBeingAddedAndThenRefuses) {
  const auto category = Create("Ventas", "Ingreso");

  // The delete must wait for the pending insert and then give the same refusal as for a
  // transaction stored long before. Both rows have to be there afterwards.
  const auto deleted = CallWhileInsertPending(InsertAccount("Caja"), category.ID, [&] {
    return service_->DeleteCategory(ctx_.WithTimeout(std::chrono::seconds(60)), category.ID);
  });
  ASSERT_FALSE(deleted);
  EXPECT_EQ(deleted.error().Message(), kCategoryHasTransactions);
  EXPECT_EQ(Scalar("SELECT count(*) FROM categories WHERE id = " + std::to_string(category.ID)), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "1");
}

TEST_F(CategoryServiceTest, WritesRunInOneDatabaseTransaction) {
  const auto kept = Create("Ventas", "Ingreso");
  // Works on the same database as service_, which has already stored "Ventas" for good.
  const auto rolling = ServiceOver(std::make_shared<RollingBackUnitOfWork>(*root_));
  struct Case {
    const char* what;
    std::function<base::Status()> call;
  };
  const Case cases[] = {
      {"create", [&] {
         auto category = NewCategory("Sueldos", "Egreso");
         return rolling->CreateCategory(ctx_, category);
       }},
      {"update", [&] {
         auto changed = kept;
         changed.Name = "Renombrada";
         return rolling->UpdateCategory(ctx_, changed);
       }},
      {"delete", [&] { return rolling->DeleteCategory(ctx_, kept.ID); }},
  };
  // Each call must undo its own write, so "Ventas" is the only category beyond the seeded ones
  // after every round. The forced error comes back unchanged, hence the comparison of the whole
  // message.
  for (const auto& c : cases) {
    const auto status = c.call();
    ASSERT_FALSE(status) << c.what;
    EXPECT_EQ(status.error().Message(), RollingBackUnitOfWork::kForced) << c.what;
    EXPECT_EQ(Scalar("SELECT string_agg(name, ',') FROM categories WHERE id > 5"), "Ventas") << c.what;
  }
  // Success lines belong after the transaction has gone through, so a rolled-back create or update
  // must not log one.
  EXPECT_EQ(LogText().find("Category created: Sueldos"), std::string::npos);
  EXPECT_EQ(LogText().find("Category updated: Renombrada"), std::string::npos);
}

}  // namespace
}  // namespace sorlen::application::service
