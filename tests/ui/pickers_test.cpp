// The category and customer pickers: debounced search, paging, quick create, type filter and
// results that arrive too late.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <mutex>

#include "support/load_gate.h"
#include "support/screenshots.h"
#include "ui/components/category/category_search_dialog.h"
#include "ui/components/pagination.h"
#include "ui/components/taxpayer/customer_search_dialog.h"
#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {

using components::PickerDialog;
using testing::WaitUntil;

// The real service, with the search texts it was asked for; a held gate keeps page loads
// waiting, as a slow database would.
class Recorder {
 public:
  // Returns a copy made under the lock, so a test can compare it while a load on another thread is
  // adding to the list.
  std::vector<std::string> Searches() const {
    std::lock_guard lock(mutex_);
    return searches_;
  }
  void Hold() { gate_.Hold(); }
  void Release() { gate_.Release(); }

 protected:
  // False when the gate never opened: the load then fails.
  [[nodiscard]] bool Record(const std::string& search) {
    {
      // The text is stored before the gate, so a test can see that a held load has begun. The lock
      // ends with this block; kept through the gate, it would block Searches() for as long as the
      // load is held.
      std::lock_guard lock(mutex_);
      searches_.push_back(search);
    }
    return gate_.Pass();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> searches_;
  testing::LoadGate gate_;
};

class RecordingCategories : public components::category::CategoryPickerService, public Recorder {
 public:
  explicit RecordingCategories(std::shared_ptr<CategoryService> real) : real_(std::move(real)) {}
  base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) override {
    // A missing filter is recorded as an empty string, so the two look the same to the tests. The
    // type is passed on but not recorded.
    if (!Record(filter.value_or(""))) return base::Fail("held load never released");
    return real_->GetSelectablePaginatedCategories(ctx, page, page_size, filter, type);
  }

 private:
  std::shared_ptr<CategoryService> real_;
};

// Only the paged listing is recorded and held by the gate. Creating a customer and reading it back
// go straight to the real service, so they add nothing to Searches() and still work during a hold.
class RecordingCustomers : public components::taxpayer::CustomerPickerService, public Recorder {
 public:
  explicit RecordingCustomers(std::shared_ptr<TaxPayerService> real) : real_(std::move(real)) {}
  base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) override {
    return real_->Create(ctx, tax_payer);
  }
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification,
                                                     const domain::TaxPayerOptions& options) override {
    return real_->GetByIdentification(ctx, identification, options);
  }
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page,
                                                                       std::int64_t page_size,
                                                                       const std::string& search) override {
    if (!Record(search)) return base::Fail("held load never released");
    return real_->GetPaginated(ctx, page, page_size, search);
  }

 private:
  std::shared_ptr<TaxPayerService> real_;
};

class PickersTest : public testing::DesktopTest {
 protected:
  PickersTest() { window_.resize(900, 700); }

  // The choice comes back through the callback into chosen_, which stays empty until a row is
  // picked or a customer is created. The callback captures the fixture, so the picker must not
  // outlive it.
  std::shared_ptr<components::taxpayer::CustomerSearchDialog> NewCustomerPicker() {
    return components::taxpayer::NewCustomerSearchDialog(&window_, loggers_.error, customers_,
                                                          [this](const domain::TaxPayer& chosen) { chosen_ = chosen; });
  }
  std::shared_ptr<components::category::CategorySearchDialog> NewCategoryPicker() {
    return components::category::NewCategorySearchDialog(
        &window_, loggers_.error, categories_, [this](const domain::Category& chosen) { category_ = chosen; });
  }
  // Reads the first column from top to bottom: identifications for customers, names for
  // categories. It expects a table item in that column of each row, since item() gives null where
  // none was set.
  static QStringList FirstColumn(PickerDialog* dialog) {
    QStringList texts;
    for (int row = 0; row < dialog->Rows()->rowCount(); ++row) texts << dialog->Rows()->item(row, 0)->text();
    return texts;
  }
  // Customer 7 becomes "1700000007", "Cliente 07"; the padding makes text order match number
  // order. Keep count at 99 or below: lpad cuts "100" down to "10", which would repeat customer
  // 10.
  void InsertCustomers(int count) {
    Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
        "SELECT '17000000' || lpad(n::text, 2, '0'), '05', 'Cliente ' || lpad(n::text, 2, '0'), 'c@x.ec', now(), "
        "now() FROM generate_series(1, " + std::to_string(count) + ") AS n");
  }

  QWidget window_;
  // The base fixture is constructed before these members, so its services are ready to be wrapped
  // here.
  std::shared_ptr<RecordingCategories> categories_ = std::make_shared<RecordingCategories>(ui_.services.CatService);
  std::shared_ptr<RecordingCustomers> customers_ = std::make_shared<RecordingCustomers>(ui_.services.TaxService);
  std::optional<domain::TaxPayer> chosen_;
  std::optional<domain::Category> category_;
};

TEST_F(PickersTest, SearchRunsOnceTheTextStoodStillFor300ms) {
  auto picker = NewCustomerPicker();
  picker->Show();
  auto* dialog = picker->Dialog();
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() == 1; }));
  EXPECT_EQ(customers_->Searches().front(), "") << "the first load lists everyone";

  QTest::keyClicks(dialog->SearchEntry(), QStringLiteral("cli"));
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() >= 2; }));
  testing::Settle(400);  // a second search would have started by now
  EXPECT_EQ(customers_->Searches(), (std::vector<std::string>{"", "cli"})) << "three quick keys, one search";

  dialog->SearchEntry()->clear();
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() >= 3; })) << "the cleared entry lists everyone";
  // Counts from here on are relative to the searches already made: the first load, "cli" and the
  // cleared entry.
  const auto before = customers_->Searches().size();
  QTest::keyClick(dialog->SearchEntry(), Qt::Key_A);
  // Each edit starts its own wait, and a search runs if the entry still holds the text it had at
  // that edit. The waits for the first and last key both find "a"; the one for the empty text
  // finds "a" as well and does nothing. That makes two searches, not one or three.
  QTest::keyClick(dialog->SearchEntry(), Qt::Key_Backspace);
  QTest::keyClick(dialog->SearchEntry(), Qt::Key_A);
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() >= before + 2; }));
  testing::Settle(400);
  const auto searches = customers_->Searches();
  ASSERT_EQ(searches.size(), before + 2) << "\"a\", delete, \"a\": two timers find their text";
  EXPECT_EQ(searches[before], "a");
  EXPECT_EQ(searches[before + 1], "a");
}

TEST_F(PickersTest, CategorySearchIsDebouncedToo) {
  auto picker = NewCategoryPicker();
  picker->Show();
  ASSERT_TRUE(WaitUntil([&] { return categories_->Searches().size() == 1; }));
  QTest::keyClicks(picker->Dialog()->SearchEntry(), QStringLiteral("Egr"));
  ASSERT_TRUE(WaitUntil([&] { return categories_->Searches().size() >= 2; }));
  testing::Settle(400);  // a second search would have started by now
  EXPECT_EQ(categories_->Searches(), (std::vector<std::string>{"", "Egr"}));
}

TEST_F(PickersTest, PagingWithThePageBar) {
  // With the final consumer this makes 26 rows, so pages of 10, 10 and 6. Page 1 ends at customer
  // 9, page 2 starts at customer 10, and page 3 holds customers 20 to 25.
  InsertCustomers(25);
  auto picker = NewCustomerPicker();
  picker->Show();
  auto* dialog = picker->Dialog();
  ASSERT_TRUE(WaitUntil([&] { return dialog->Rows()->rowCount() == 10; }));
  // By name: the final consumer first, then the 25 customers.
  EXPECT_EQ(FirstColumn(dialog).front(), QStringLiteral("9999999999999"));
  // The checks after these clicks do not wait: the new rows must be in place when click() returns.
  dialog->Pager()->findChild<QToolButton*>(QStringLiteral("nextPageButton"))->click();
  EXPECT_EQ(FirstColumn(dialog).front(), QStringLiteral("1700000010")) << "page 2, loaded on the UI thread";
  dialog->Pager()->findChild<QToolButton*>(QStringLiteral("lastPageButton"))->click();
  EXPECT_EQ(dialog->Rows()->rowCount(), 6);
  EXPECT_EQ(dialog->Rows()->item(5, 1)->text(), QStringLiteral("Cliente 25"));

  // Column 2 holds the button that chooses the row. Row 0 of the last page is customer 20.
  qobject_cast<QPushButton*>(dialog->Rows()->cellWidget(0, 2))->click();
  ASSERT_TRUE(chosen_.has_value());
  EXPECT_EQ(chosen_->Name, "Cliente 20");
  EXPECT_TRUE(chosen_->Addresses.empty()) << "a listed row carries no address";
  EXPECT_TRUE(WaitUntil([&] { return picker->Dialog() == nullptr; })) << "a choice closes the picker";
}

TEST_F(PickersTest, QuickCreateHandsTheNewCustomerBack) {
  auto picker = NewCustomerPicker();
  picker->Show();
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() == 1; }));
  struct Case {
    const char* identification;
    const char* type;
  };
  // Ten digits give type 05 and thirteen give 04. The eleven-digit case shows that 04 is not tied
  // to a length of thirteen.
  for (const Case& c : {Case{"0912345678", "05"}, Case{"0912345678001", "04"}, Case{"09123456780", "04"}}) {
    SCOPED_TRACE(c.identification);
    // Without the reset, the customer from the previous case would satisfy the has_value() check
    // below.
    chosen_.reset();
    // Creating a customer closes the dialog, so the same picker is opened again for the next case.
    // The Settle at the end of the loop gives that closing time to finish.
    if (picker->Dialog() == nullptr) picker->Show();
    picker->Dialog()->findChild<QPushButton*>(QStringLiteral("newCustomerButton"))->click();
    auto* form = picker->CreateForm();
    ASSERT_NE(form, nullptr);
    form->findChild<QLineEdit*>(QStringLiteral("quickIdentification"))->setText(QString::fromUtf8(c.identification));
    form->findChild<QLineEdit*>(QStringLiteral("quickName"))->setText(QStringLiteral("Ferretería El Clavo"));
    form->findChild<QLineEdit*>(QStringLiteral("quickEmail"))->setText(QStringLiteral("ventas@elclavo.ec"));
    form->ConfirmButton()->click();
    ASSERT_TRUE(chosen_.has_value());
    EXPECT_EQ(chosen_->Identification, c.identification);
    EXPECT_EQ(chosen_->IdentificationType, c.type);
    ASSERT_EQ(chosen_->Addresses.size(), 1u) << "read back with its address";
    EXPECT_EQ(chosen_->Addresses[0].Alias, "Matriz");
    EXPECT_EQ(chosen_->Addresses[0].AddressLine1, "");
    EXPECT_TRUE(chosen_->Addresses[0].IsDefault);
    // The new identification also becomes the picker's search term.
    EXPECT_EQ(picker->SearchTerm(), QString::fromUtf8(c.identification));
    testing::Settle();
  }

  picker->Show();
  picker->Dialog()->findChild<QPushButton*>(QStringLiteral("newCustomerButton"))->click();
  auto* form = picker->CreateForm();
  // Nine digits, one below the minimum. Name and email stay empty, yet the last error reported
  // must be the one about the length, and no row may be stored.
  form->findChild<QLineEdit*>(QStringLiteral("quickIdentification"))->setText(QStringLiteral("091234567"));
  form->ConfirmButton()->click();
  EXPECT_EQ(presenter_->Errors().back(), QStringLiteral("La identificación debe tener al menos 10 dígitos"));
  EXPECT_NE(picker->Dialog(), nullptr) << "the picker stays open";
  EXPECT_EQ(Scalar("SELECT count(*) FROM tax_payers WHERE identification = '091234567'"), "0");
}

TEST_F(PickersTest, AResultAfterThePickerClosedDoesNothing) {
  InsertCustomers(3);
  auto picker = NewCustomerPicker();
  // The hold must be in place before Show(), or the first load could finish before the dialog is
  // closed.
  testing::ScopedHold slow(*customers_);
  picker->Show();
  // A recorded search means the load has started and the gate is keeping it from the database.
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() == 1; }));
  picker->Dialog()->close();
  testing::Settle();
  slow.Release();
  // Without waiting for the workers, the checks below could pass merely because the late result
  // had not arrived yet.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_TRUE(picker->Customers().empty());
  EXPECT_TRUE(presenter_->Errors().empty());
  EXPECT_FALSE(chosen_.has_value());

  // An older search finishing after a newer one does not replace its rows.
  picker->Show();
  // Four rows are the three inserted customers and the final consumer.
  ASSERT_TRUE(WaitUntil([&] { return picker->Customers().size() == 4; }));
  testing::ScopedHold older(*customers_);
  picker->Dialog()->SearchEntry()->setText(QStringLiteral("Cliente"));
  // The two openings made searches one and two, so the third is the one for "Cliente".
  ASSERT_TRUE(WaitUntil([&] { return customers_->Searches().size() == 3; }));
  older.Release();
  picker->Dialog()->SearchEntry()->setText(QStringLiteral("Cliente 02"));
  ASSERT_TRUE(WaitUntil([&] { return picker->Customers().size() == 1; }));
  // Gives a leftover load the chance to deliver its rows before the list is checked again.
  ASSERT_TRUE(testing::DrainWorkers());
  ASSERT_EQ(picker->Customers().size(), 1u);
  EXPECT_EQ(picker->Customers()[0].Name, "Cliente 02");
}

TEST_F(PickersTest, TypeFilterKeepsTheFetchedPagesRowsOfThatType) {
  for (const char* name : {"Ventas", "Servicios", "Propinas", "Intereses"}) InsertCategory(name, "Ingreso");
  for (const char* name : {"Arriendo", "Luz", "Agua", "Internet", "Sueldos", "Insumos"}) InsertCategory(name, "Egreso");
  auto picker = NewCategoryPicker();
  // Set before Show() so that the first load is already filtered.
  picker->SetFilterType("Ingreso");
  picker->Show();
  auto* dialog = picker->Dialog();
  ASSERT_TRUE(WaitUntil([&] { return !picker->Categories().empty(); }));
  QStringList shown = FirstColumn(dialog);
  // Sorted because this test is about which rows remain, not their order.
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"Intereses", "Propinas", "Servicios", "Ventas"}));
  EXPECT_FALSE(dialog->Pager()->findChild<QToolButton*>(QStringLiteral("nextPageButton"))->isEnabled())
      << "the page bar counts the rows kept: one page";

  // Typing part of a type searches by type; "Egreso" rows are then all filtered out.
  QTest::keyClicks(dialog->SearchEntry(), QStringLiteral("Egre"));
  ASSERT_TRUE(WaitUntil([&] { return categories_->Searches().size() == 2; }));
  // Four rows were listed before, so an empty list can only come from the new search. The recorded
  // search alone shows that the load began, not that its result was applied.
  ASSERT_TRUE(WaitUntil([&] { return picker->Categories().empty(); }));
  EXPECT_EQ(dialog->Rows()->rowCount(), 0);
}

TEST_F(PickersTest, TypeFilterReachesCategoriesBeyondTheFirstPageAndCountsOnlyThatType) {
  // By name the twelve expense categories come first and fill the first page.
  for (int n = 1; n <= 12; ++n) InsertCategory("Gasto " + std::to_string(100 + n), "Egreso");
  for (int n = 1; n <= 12; ++n) InsertCategory("Venta " + std::to_string(100 + n), "Ingreso");
  auto picker = NewCategoryPicker();
  picker->SetFilterType("Ingreso");
  picker->Show();
  auto* dialog = picker->Dialog();
  // Filtering after fetching an unfiltered page would leave nothing here, as its ten rows would
  // all be "Gasto". A full page of ten shows that the type is applied before paging.
  ASSERT_TRUE(WaitUntil([&] { return picker->Categories().size() == 10; }));
  EXPECT_EQ(FirstColumn(dialog).first(), QStringLiteral("Venta 101"));
  auto* next = dialog->Pager()->findChild<QToolButton*>(QStringLiteral("nextPageButton"));
  ASSERT_TRUE(next->isEnabled()) << "twelve income categories make two pages";
  next->click();
  // Twelve matching categories leave two for the second page, 111 and 112, after which the next
  // button must be disabled.
  ASSERT_TRUE(WaitUntil([&] { return picker->Categories().size() == 2; }));
  EXPECT_EQ(FirstColumn(dialog), (QStringList{"Venta 111", "Venta 112"}));
  EXPECT_FALSE(next->isEnabled());
}

TEST_F(PickersTest, ThePickerKeepsItsSearchAcrossOpenings) {
  for (const char* name : {"Arriendo", "Agua"}) InsertCategory(name, "Egreso");
  InsertCategory("Ventas", "Ingreso");
  auto picker = NewCategoryPicker();
  picker->Show();
  QTest::keyClicks(picker->Dialog()->SearchEntry(), QStringLiteral("Arr"));
  ASSERT_TRUE(WaitUntil([&] { return picker->Categories().size() == 1; }));
  picker->Dialog()->close();
  testing::Settle();

  picker->Show();
  // Text and rows are checked right after Show(), without waiting: they must come from the
  // previous opening, not from the load that has just started.
  EXPECT_EQ(picker->Dialog()->SearchEntry()->text(), QStringLiteral("Arr"));
  EXPECT_EQ(FirstColumn(picker->Dialog()), QStringList{"Arriendo"}) << "the last rows first";
  // The three searches are the empty first load, "Arr" as typed, and "Arr" again on reopening.
  ASSERT_TRUE(WaitUntil([&] { return categories_->Searches().size() == 3; }));
  EXPECT_EQ(categories_->Searches().back(), "Arr") << "the first load searches the text that took effect";
  // Longer than the 300 ms search delay, so a search set off by putting the text back into the
  // entry would show up as a fourth.
  testing::Settle(400);
  EXPECT_EQ(categories_->Searches().size(), 3u) << "reopening types nothing";

  // The reloaded rows must still lead to the right category, so the choice is checked by both name
  // and type.
  qobject_cast<QPushButton*>(picker->Dialog()->Rows()->cellWidget(0, 2))->click();
  ASSERT_TRUE(category_.has_value());
  EXPECT_EQ(category_->Name, "Arriendo");
  EXPECT_EQ(category_->Type, "Egreso");
}

TEST_F(PickersTest, Screens) {
  // Twelve customers and the final consumer make thirteen rows, enough to fill the first page of
  // ten and give the page bar a second page in the picture.
  InsertCustomers(12);
  for (const char* name : {"Ventas Mostrador", "Ventas a Domicilio", "Servicio de Catering"}) {
    InsertCategory(name, "Ingreso");
  }
  window_.show();
  auto customer = NewCustomerPicker();
  customer->Show();
  ASSERT_TRUE(WaitUntil([&] { return customer->Dialog()->Rows()->rowCount() == 10; }));
  // Lets pending layout and painting finish before the picture is taken.
  testing::Settle();
  EXPECT_TRUE(testing::SaveScreen(customer->Dialog(), QStringLiteral("picker_customer")));
  customer->Dialog()->findChild<QPushButton*>(QStringLiteral("newCustomerButton"))->click();
  customer->CreateForm()->findChild<QLineEdit*>(QStringLiteral("quickIdentification"))
      ->setText(QStringLiteral("1712345678"));
  testing::Settle();
  EXPECT_TRUE(testing::SaveScreen(customer->CreateForm(), QStringLiteral("picker_customer_quick_create")));
  // The form is only partly filled in for its picture, so it is cancelled and creates no customer.
  customer->CreateForm()->CancelButton()->click();
  customer->Dialog()->close();

  auto category = NewCategoryPicker();
  category->SetFilterType("Ingreso");
  category->Show();
  // The three income categories inserted above are the only rows expected under this filter.
  ASSERT_TRUE(WaitUntil([&] { return category->Dialog()->Rows()->rowCount() == 3; }));
  testing::Settle();
  EXPECT_TRUE(testing::SaveScreen(category->Dialog(), QStringLiteral("picker_category")));
}

}  // namespace
}  // namespace sorlen::ui
