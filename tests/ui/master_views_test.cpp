/*
 * Checks the lists of accounts, categories, customers and users: the rows and buttons they show
 * for a role, their search and paging, and the reload after a change. A test seeds rows, logs in,
 * selects a view, waits until the table or its stored page has the expected count, then reads
 * cells as text and clicks the buttons in the last column. Where the database brings rows of its
 * own, expected totals are queried or include them. HeldCategories sits before the category
 * service to make one search answer late, which shows whether an old answer can replace a newer
 * one.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "support/load_gate.h"
#include "support/screenshots.h"
#include "support/shown_text.h"
#include "ui/components/pagination.h"
#include "ui/components/search_bar.h"
#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// The real category service; the list's loads of one search text wait until released, as a
// slow database would answer them.
class HeldCategories : public CategoryService {
 public:
  // Keeps the wrapped service alive, as this object takes its place in ui_.services. Apart from
  // the paginated list, each method forwards its arguments unchanged.
  explicit HeldCategories(std::shared_ptr<CategoryService> real) : real_(std::move(real)) {}

  // Set before the first load.
  void Hold(const std::string& filter) {
    // Written before the gate closes and without a lock, while loads on a worker read it; that is
    // why it may not change once loads have begun.
    held_ = filter;
    gate_.Hold();
  }
  void Release() { gate_.Release(); }
  // True once a held load has reached the gate. Tests wait for this before they start a newer
  // search, which fixes the order of the two.
  bool Waiting() const { return gate_.Waiting(); }

  base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) override {
    // A missing filter counts as an empty text. The comparison is of the whole text, so holding
    // "a" lets "ab" pass, and only a matching load reaches the gate. If the gate is not released,
    // the load ends with an error and the worker does not hang for good.
    if (filter.value_or("") == held_ && !gate_.Pass()) return base::Fail("held load never released");
    return real_->GetPaginatedCategories(ctx, page, page_size, filter);
  }
  base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter, const std::optional<std::string>& type) override {
    // Not held, so a list that offers categories for selection answers at its usual speed.
    return real_->GetSelectablePaginatedCategories(ctx, page, page_size, filter, type);
  }
  base::Status CreateCategory(const base::Context& ctx, domain::Category& category) override {
    return real_->CreateCategory(ctx, category);
  }
  base::Status DeleteCategory(const base::Context& ctx, std::int64_t id) override {
    return real_->DeleteCategory(ctx, id);
  }
  base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) override {
    return real_->GetCategoryByID(ctx, id);
  }
  base::Status UpdateCategory(const base::Context& ctx, const domain::Category& category) override {
    return real_->UpdateCategory(ctx, category);
  }
  base::Result<std::vector<domain::Category>> GetAllCategories(const base::Context& ctx) override {
    return real_->GetAllCategories(ctx);
  }
  base::Result<domain::Category> GetCategoryByTypeAndName(const base::Context& ctx, const std::string& type,
                                                          const std::string& name) override {
    return real_->GetCategoryByTypeAndName(ctx, type, name);
  }

 private:
  std::shared_ptr<CategoryService> real_;
  // A control character that no search text contains, so nothing is held before Hold() is called.
  // An empty default would match the first load, which has no filter.
  std::string held_ = "\x01";
  testing::LoadGate gate_;
};

class MasterViewsTest : public testing::DesktopTest {
 protected:
  // Asserts a single exact match, then changes the current item, which brings up the view. A
  // failure ends this helper and leaves the view unchanged.
  void Select(const QString& title) {
    auto items = ui_.navList->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << title.toStdString();
    ui_.navList->setCurrentItem(items[0]);
  }
  // The categories are the second tab inside "Transacciones", so that view has to be selected
  // before the tabs are looked for.
  void ShowCategoriesTab() {
    Select(QStringLiteral("Transacciones"));
    auto* tabs = ui_.mainWindow->findChild<QTabWidget*>(QStringLiteral("financesTabs"));
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
  }

  // The rows' texts of one column, top to bottom.
  static QStringList Column(QTableWidget* list, int column) {
    // A cell without an item adds an empty text and is not skipped, so a position in the result is
    // also the row's number; RowOf depends on that.
    QStringList texts;
    for (int row = 0; list != nullptr && row < list->rowCount(); ++row) {
      texts << (list->item(row, column) ? list->item(row, column)->text() : QString());
    }
    return texts;
  }
  static QStringList Row(QTableWidget* list, int row) {
    QStringList texts;
    // Stops before the last column, which holds the row's buttons and no text. A table of five
    // columns gives four texts. Each of these cells must have an item.
    for (int column = 0; column + 1 < list->columnCount(); ++column) texts << list->item(row, column)->text();
    return texts;
  }
  // Compares the whole text with its case, so "admin" finds neither "admin " nor "Admin2". Gives
  // -1 when no row matches.
  static int RowOf(QTableWidget* list, const QString& first_column) {
    return static_cast<int>(Column(list, 0).indexOf(first_column));
  }
  // The buttons sit in a widget set on the row's last cell. A reload replaces the rows, so a
  // button should be looked up again and not kept across one.
  static QToolButton* RowButton(QTableWidget* list, int row, const char* name) {
    QWidget* cell = list->cellWidget(row, list->columnCount() - 1);
    return cell ? cell->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
  }
  // Whether the button is offered: its row shows it (the row's window is not shown itself).
  static bool Offered(QWidget* button) { return button != nullptr && !button->isHidden(); }
  // Looks at the number of rows alone, so it proves a reload only where that number changes. If
  // the table already has `rows` rows it returns at once.
  static bool Loaded(QTableWidget* list, int rows) {
    return WaitUntil([&] { return list != nullptr && list->rowCount() == rows; });
  }

  // Pads to two digits so that order by name is also order by number: 3 gives "Grupo 03", which
  // comes before "Grupo 10"; "Grupo 3" would come after it.
  static std::string Numbered(const char* prefix, int i) {
    return QStringLiteral("%1 %2").arg(QString::fromUtf8(prefix)).arg(i, 2, 10, QChar('0')).toStdString();
  }
  // Both arguments become part of the SQL text as they are, so they must not contain a single
  // quote. Returns the new row's id.
  std::int64_t InsertCustomer(const std::string& identification, const std::string& name) {
    return Id("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
              "VALUES ('" + identification + "', '06', '" + name + "', 'c@example.com', now(), now()) RETURNING id");
  }
};

TEST_F(MasterViewsTest, AccountsAreListedWithTheButtonsOfTheRole) {
  InsertAccount("Caja", "1500");
  // Has no WHERE because "Caja" is the only account so far. "Banco" is inserted afterwards and
  // keeps its empty number, which gives one row of each kind.
  Run("UPDATE accounts SET number = '001'");
  InsertAccount("Banco", "-20.5");
  struct Case {
    const char* user;
    const char* role;
    bool admin;
  };
  const Case kCases[] = {{"dueno", "Admin", true}, {"jefa", "Supervisor", false}, {"caja1", "Cajero", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.role);
    LoginAs(c.user, c.role);
    Select(QStringLiteral("Cuentas"));
    ASSERT_TRUE(Loaded(ui_.accountList, 2));
    // "Banco" comes first by name although it was inserted last. Its empty number leaves "Banco -
    // ", and -20.5 is shown with two decimals.
    EXPECT_EQ(Row(ui_.accountList, 0), (QStringList{"Banco - ", "", "Tipo de Cuenta: Ahorros", "-20.50"}));
    EXPECT_EQ(Row(ui_.accountList, 1), (QStringList{"Caja - 001", "001", "Tipo de Cuenta: Ahorros", "1500.00"}));
    EXPECT_EQ(Offered(ui_.addAccountButton), c.admin);
    for (int row = 0; row < 2; ++row) {
      EXPECT_TRUE(Offered(RowButton(ui_.accountList, row, "editAccount")));
      // Editing is offered to all three roles, while adding and deleting are for the
      // administrator.
      EXPECT_EQ(Offered(RowButton(ui_.accountList, row, "deleteAccount")), c.admin);
    }
    if (c.admin) {
      ui_.mainWindow->resize(1100, 500);
      testing::SaveScreen(ui_.mainWindow, QStringLiteral("accounts_view"));
    }
    LogOut();
  }
}

TEST_F(MasterViewsTest, AnAccountDeletedOrAddedThroughItsDialogReloadsTheList) {
  InsertAccount("Caja");
  InsertAccount("Banco");
  LoginAs("dueno", "Admin");
  Select(QStringLiteral("Cuentas"));
  ASSERT_TRUE(Loaded(ui_.accountList, 2));

  RowButton(ui_.accountList, RowOf(ui_.accountList, "Banco - "), "deleteAccount")->click();
  // Two rows become one, so the row count is enough to see the reload.
  ASSERT_TRUE(Loaded(ui_.accountList, 1)) << "the delete dialog's success reloads the list";
  EXPECT_EQ(Column(ui_.accountList, 0), QStringList{"Caja - "});
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts"), "1");

  ui_.addAccountButton->click();
  ASSERT_TRUE(WaitUntil([&] { return presenter_->OpenDialog<QDialog>() != nullptr; }));
  QDialog* form = presenter_->OpenDialog<QDialog>();
  form->findChild<QLineEdit*>(QStringLiteral("accountName"))->setText(QStringLiteral("Ahorro"));
  form->findChild<QLineEdit*>(QStringLiteral("accountNumber"))->setText(QStringLiteral("9"));
  form->findChild<QLineEdit*>(QStringLiteral("accountAmount"))->setText(QStringLiteral("5"));
  QPushButton* save = nullptr;
  // Goes through the form's buttons and picks the one with this caption; the assertion below
  // catches a form without it.
  for (auto* button : form->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Guardar")) save = button;
  }
  ASSERT_NE(save, nullptr);
  // click() does nothing on a disabled button, so the wait keeps the test from going on without
  // having saved.
  ASSERT_TRUE(WaitUntil([&] { return save->isEnabled(); }));
  save->click();
  ASSERT_TRUE(Loaded(ui_.accountList, 2)) << "the create dialog's success reloads the list";
  // The new account is at the top because the list is ordered by name, not by when a row was
  // added.
  EXPECT_EQ(Column(ui_.accountList, 0), (QStringList{"Ahorro - 9", "Caja - "}));
}

TEST_F(MasterViewsTest, CategoriesLockTheSystemRowsSearchAndPage) {
  for (int i = 1; i <= 12; ++i) InsertCategory(Numbered("Grupo", i), "Egreso");
  InsertCategory("Ajustes de inventario", "Egreso");
  InsertCategory("ajuste manual", "Ingreso");
  LoginAs("caja1", "Cajero");
  ShowCategoriesTab();
  QTableWidget* list = ui_.categoryList;
  // The database brings categories of its own, so the total is read and not worked out from the 14
  // inserted here.
  const std::int64_t all = Id("SELECT count(*) FROM categories");
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == all; })) << "the first visit loads page 1";
  EXPECT_EQ(list->rowCount(), 10);
  EXPECT_TRUE(Offered(ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("addCategoryButton"))));

  auto* search = ui_.mainWindow->findChild<components::SearchBar*>(QStringLiteral("categorySearch"));
  search->SetText(QStringLiteral("aju"));
  // Repeats the search in SQL: a match in the name or the type, whatever the case. The table then
  // has to show as many rows, which all fit on one page.
  const std::int64_t matching = Id("SELECT count(*) FROM categories WHERE name ILIKE '%aju%' OR type ILIKE '%aju%'");
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == matching && list->rowCount() == matching; }));
  // "Ajustes de inventario" was inserted just as the "Grupo" rows were, with the same type, yet it
  // is locked and they are not: the name decides. Case counts too, as "ajuste manual" stays free.
  const struct {
    const char* name;
    bool locked;
  } kRows[] = {{"Ajuste por Reconciliación", true}, {"ajuste manual", false}, {"Ajustes de inventario", true}};
  for (const auto& r : kRows) {
    const int row = RowOf(list, QString::fromUtf8(r.name));
    ASSERT_GE(row, 0) << r.name;
    // A locked row keeps its buttons in place but disabled, so isEnabled() is what tells it from a
    // free one.
    EXPECT_EQ(RowButton(list, row, "editCategory")->isEnabled(), !r.locked) << r.name;
    EXPECT_EQ(RowButton(list, row, "deleteCategory")->isEnabled(), !r.locked) << r.name;
  }
  search->SetText(QStringLiteral("anular"));
  // Both matches come with the database; this test inserts no such name. Both must be locked.
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == 2 && list->rowCount() == 2; }));
  for (int row = 0; row < 2; ++row) {
    EXPECT_FALSE(RowButton(list, row, "editCategory")->isEnabled());
    EXPECT_FALSE(RowButton(list, row, "deleteCategory")->isEnabled());
  }

  search->SetText(QStringLiteral("grupo"));
  // Twelve match and ten fit on a page, so the next page has "Grupo 11" and "Grupo 12".
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == 12 && list->rowCount() == 10; }));
  ui_.categoryPaginator->findChild<QToolButton*>(QStringLiteral("nextPageButton"))->click();
  ASSERT_TRUE(Loaded(list, 2));
  EXPECT_EQ(Column(list, 0), (QStringList{"Grupo 11", "Grupo 12"}));
  EXPECT_TRUE(RowButton(list, 0, "editCategory")->isEnabled());

  RowButton(list, 1, "deleteCategory")->click();
  // Eleven are left. Reading page 2 again would show one row, so ten rows mean that the list went
  // back to page 1.
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == 11 && list->rowCount() == 10; }))
      << "a delete reloads page 1";
  EXPECT_EQ(Scalar("SELECT count(*) FROM categories WHERE name = 'Grupo 12'"), "0");

  search->SetText(QString());
  // One less than at the start, for the deleted "Grupo 12"; an empty search lists the whole table
  // again.
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == all - 1; }));
  ui_.mainWindow->resize(1100, 560);
  testing::SaveScreen(ui_.mainWindow, QStringLiteral("categories_view"));
}

TEST_F(MasterViewsTest, AnOlderCategorySearchAnsweringLateKeepsTheNewerOnesRows) {
  // "ab" is in two of these names, while "a" is also in "Arriendo", "Agua", "Alquiler" and "Caja
  // chica". The two searches need different totals, or a late answer for "a" would go unnoticed.
  for (const char* name : {"Abarrotes", "Abonos", "Arriendo", "Agua", "Alquiler", "Luz", "Caja chica"}) {
    InsertCategory(name, "Egreso");
  }
  auto held = std::make_shared<HeldCategories>(ui_.services.CatService);
  ui_.services.CatService = held;
  // In place before the login, as the held text may not change once loads begin. The first load
  // has no filter and passes.
  testing::ScopedHold slow(*held, std::string("a"));
  LoginAs("caja1", "Cajero");
  ShowCategoriesTab();
  const std::int64_t all = Id("SELECT count(*) FROM categories");
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == all; }));

  auto* search = ui_.mainWindow->findChild<components::SearchBar*>(QStringLiteral("categorySearch"));
  search->SetText(QStringLiteral("a"));
  // Makes certain that "a" is the older search: it is waiting at the gate before "ab" is typed.
  ASSERT_TRUE(WaitUntil([&] { return held->Waiting(); }));
  search->SetText(QStringLiteral("ab"));
  const std::int64_t ab = Id("SELECT count(*) FROM categories WHERE name ILIKE '%ab%' OR type ILIKE '%ab%'");
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == ab && ui_.categoryList->rowCount() == ab; }));

  // The search for "a" answers now: once its answer reached the UI thread, "ab"'s rows stay.
  slow.Release();
  // The totals already match at this point, so the checks count only after the late answer was
  // delivered and had its chance to replace the rows.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_EQ(ui_.categories.TotalCount, ab);
  EXPECT_EQ(ui_.categoryList->rowCount(), ab);
}

TEST_F(MasterViewsTest, CustomerNamesShowAsTypedInTheListsToolTips) {
  int n = 0;
  // The counter gives each customer its own identification: "P2001", "P2002".
  for (const char* typed : testing::kMarkupLikeTexts) InsertCustomer("P200" + std::to_string(++n), typed);
  LoginAs("caja1", "Cajero");
  Select(QStringLiteral("Clientes"));
  QTableWidget* list = ui_.taxPayerList;
  ASSERT_TRUE(WaitUntil([&] { return list->rowCount() == 3; })) << "the two and the final consumer";
  for (const char* typed : testing::kMarkupLikeTexts) {
    const int row = RowOf(list, QString::fromUtf8(typed));
    ASSERT_GE(row, 0) << typed;
    // Qt draws a tool tip that looks like rich text as markup, and its tags would vanish. So the
    // text as shown is compared with what was typed, not the string that was set.
    EXPECT_EQ(testing::ShownToolTip(list->item(row, 0)->toolTip()), QString::fromUtf8(typed));
  }
}

TEST_F(MasterViewsTest, CustomersSearchPageOpenTheirDialogsAndReload) {
  for (int i = 1; i <= 12; ++i) {
    InsertCustomer("P" + std::to_string(1000 + i), Numbered("Cliente", i));
  }
  LoginAs("caja1", "Cajero");
  Select(QStringLiteral("Clientes"));
  QTableWidget* list = ui_.taxPayerList;
  ASSERT_TRUE(WaitUntil([&] { return ui_.paginatedTaxPayers && ui_.paginatedTaxPayers->TotalCount == 13; }))
      << "the twelve and the final consumer";
  EXPECT_EQ(list->rowCount(), 10);
  // Row 0 is the final consumer that comes with the database, so the first inserted customer is in
  // row 1.
  EXPECT_EQ(Row(list, 1), (QStringList{"Cliente 01", "P1001", "c@example.com"})) << "listed by name";

  auto* search = ui_.mainWindow->findChild<components::SearchBar*>(QStringLiteral("customerSearch"));
  // Matches "P1010", "P1011" and "P1012" and none of "P1001" to "P1009"; the lower-case "p" shows
  // that case is ignored.
  search->SetText(QStringLiteral("p101"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.paginatedTaxPayers->TotalCount == 3; })) << "the identification matches";
  EXPECT_EQ(Column(list, 0), (QStringList{"Cliente 10", "Cliente 11", "Cliente 12"}));
  search->SetText(QStringLiteral("cliente"));
  // Leaves out the final consumer: twelve matches, ten of them on this page and two on the next.
  ASSERT_TRUE(WaitUntil([&] { return ui_.paginatedTaxPayers->TotalCount == 12 && list->rowCount() == 10; }));
  ui_.taxPayerPaginator->findChild<QToolButton*>(QStringLiteral("nextPageButton"))->click();
  ASSERT_TRUE(Loaded(list, 2));
  EXPECT_EQ(Column(list, 0), (QStringList{"Cliente 11", "Cliente 12"}));

  // Sends the signal a mouse click on the first cell would cause, without needing the table's
  // geometry.
  emit list->cellClicked(0, 0);
  QDialog* details = presenter_->OpenDialog<QDialog>(QStringLiteral("taxPayerDetailsDialog"));
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->windowTitle(), QStringLiteral("Detalles del Cliente"));
  details->close();

  RowButton(list, 1, "editCustomer")->click();
  QDialog* edit = presenter_->OpenDialog<QDialog>(QStringLiteral("editTaxPayerDialog"));
  ASSERT_NE(edit, nullptr);
  // The save button is not there as soon as the dialog opens, so it is waited for before the
  // fields are filled.
  ASSERT_TRUE(WaitUntil([&] { return edit->findChild<QPushButton*>(QStringLiteral("saveGeneral")) != nullptr; }));
  edit->findChild<QLineEdit*>(QStringLiteral("customerName"))->setText(QStringLiteral("Cliente 12 Renombrado"));
  edit->findChild<QPushButton*>(QStringLiteral("saveGeneral"))->click();
  // The page has two rows before and after the edit, so the row count could not show the reload;
  // the new name can.
  ASSERT_TRUE(WaitUntil([&] { return Column(list, 0).contains(QStringLiteral("Cliente 12 Renombrado")); }))
      << "a saved edit reads the page on screen again";
  // Still the second page: the new name matches "cliente" and comes last, so the customer stays
  // where it was.
  EXPECT_EQ(list->rowCount(), 2);

  // Written straight to the database, so the view learns of it only through the refresh button.
  Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
      "VALUES ('P2000', '06', 'Cliente 00', 'c@example.com', now(), now())");
  ui_.mainWindow->findChild<QToolButton*>(QStringLiteral("refreshCustomers"))->click();
  // The search "cliente" still applies: the twelve and "Cliente 00" make 13. The equal total at
  // the start was a different set, with the final consumer in it.
  ASSERT_TRUE(WaitUntil([&] { return ui_.paginatedTaxPayers->TotalCount == 13 && list->rowCount() == 10; }))
      << "the refresh button reads page 1";
  EXPECT_EQ(ui_.taxPayerPaginator->GetCurrentPage(), 1) << "and the page bar follows";
  // "Cliente 00" comes first by name, which shows that the rows were read again and not just the
  // page number set back.
  EXPECT_EQ(list->item(0, 0)->text(), QStringLiteral("Cliente 00"));
  ui_.mainWindow->resize(1100, 560);
  testing::SaveScreen(ui_.mainWindow, QStringLiteral("customers_view"));
}

TEST_F(MasterViewsTest, UsersLockTheAdminRowAndReloadAfterADelete) {
  LoginAs("dueno", "Admin");
  const auto ctx = base::Context::Background();
  // Three names close to each other around "admin" and one unrelated: a trailing space, and a
  // capital with a digit, to find out how exact the lock's comparison is.
  for (const char* name : {"admin", "admin ", "Admin2", "cajera"}) {
    ASSERT_TRUE(ui_.services.UserService->CreateUser(ctx, name, "secreto12", "Eva", "", "Cajero", *ui_.currentUser));
  }
  Select(QStringLiteral("Usuarios"));
  QTableWidget* list = ui_.userList;
  // The four created here and "dueno", who is logged in.
  ASSERT_TRUE(Loaded(list, 5));
  EXPECT_EQ(Row(list, RowOf(list, "dueno")), (QStringList{"dueno", "Dueño Local", "Admin"}));
  // The name cell joins first and last name with a space, so an empty last name leaves "Eva " with
  // the space at its end.
  EXPECT_EQ(Row(list, RowOf(list, "cajera")), (QStringList{"cajera", "Eva ", "Cajero"}));
  for (const char* name : {"admin", "admin ", "Admin2", "cajera", "dueno"}) {
    const int row = RowOf(list, QString::fromUtf8(name));
    ASSERT_GE(row, 0) << name;
    // Exactly "admin" is locked. "admin " and "Admin2" can be edited and deleted, and so can
    // "dueno", whose role is Admin: the lock follows the username, not the role.
    const bool locked = std::string(name) == "admin";
    EXPECT_EQ(RowButton(list, row, "editUser")->isEnabled(), !locked) << name;
    EXPECT_EQ(RowButton(list, row, "deleteUser")->isEnabled(), !locked) << name;
  }
  ui_.mainWindow->resize(1100, 500);
  testing::SaveScreen(ui_.mainWindow, QStringLiteral("users_view"));

  RowButton(list, RowOf(list, "cajera"), "deleteUser")->click();
  ASSERT_TRUE(Loaded(list, 4)) << "the delete dialog's success reloads the list";
  EXPECT_EQ(RowOf(list, "cajera"), -1);

  // Created through the service behind the view's back, so the fifth row can only come from the
  // button's reload.
  ASSERT_TRUE(ui_.services.UserService->CreateUser(ctx, "nuevo", "secreto12", "N", "U", "Cajero", *ui_.currentUser));
  ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("reloadUsersButton"))->click();
  ASSERT_TRUE(Loaded(list, 5)) << "Recargar reads the users again";
}

TEST_F(MasterViewsTest, OnlyAnAdminReachesTheUsers) {
  LoginAs("jefa", "Supervisor");
  EXPECT_TRUE(ui_.navList->findItems(QStringLiteral("Usuarios"), Qt::MatchExactly).isEmpty());
  // The entry is missing from the navigation and no user table exists for this login either, so
  // the view was not built and then merely hidden.
  EXPECT_EQ(ui_.userList, nullptr);
}

}  // namespace
}  // namespace sorlen::ui
