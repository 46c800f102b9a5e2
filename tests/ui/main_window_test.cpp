/*
 * Logs users in and works the main window: navigation, toolbar and menus by role, the theme
 * button, the sidebar and the transactions list. MainWindowTest has the helpers that read those
 * widgets. TransactionsViewTest builds on it, seeds 25 sales in one of two accounts and puts a
 * counting service before the usual one ahead of the login, so a test can tell how many page loads
 * were asked for and with which search, page and filters. Some loads answer within the call and
 * others on a worker, so some results are compared at once and others waited for.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QLineEdit>
#include <QTest>
#include <QUrl>

#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/pagination.h"
#include "ui/components/search_bar.h"
#include "ui/counting_transactions.h"
#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

class MainWindowTest : public testing::DesktopTest {
 protected:
  // A missing list gives no titles, so a comparison fails with a readable difference and nothing
  // is dereferenced.
  QStringList NavTitles() {
    QStringList titles;
    auto* list = ui_.navList.data();
    for (int i = 0; list != nullptr && i < list->count(); ++i) titles << list->item(i)->text();
    return titles;
  }
  QString CurrentTitle() { return ui_.navList ? ui_.navList->currentItem()->text() : QString(); }
  QWidget* CurrentView() { return ui_.content ? ui_.content->currentWidget() : nullptr; }
  // Works through the list's current item, as a choice in the navigation does. The title must
  // match one entry exactly; otherwise the helper stops and the view stays as it was.
  void Select(const QString& title) {
    auto items = ui_.navList->findItems(title, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
  }
  // Reports which buttons exist, in the order of the names here and not of the layout. findChild
  // also finds hidden widgets, so a button a role may not use must not be built at all; hiding it
  // would still list it.
  QStringList ToolbarButtons() {
    QStringList names;
    for (const char* name : {"saleButton", "expenseButton", "reportsButton", "reconcileButton", "filtersButton",
                             "toolsButton"}) {
      if (ui_.mainWindow->findChild<QPushButton*>(QString::fromUtf8(name))) names << QString::fromUtf8(name);
    }
    return names;
  }
  // Unlike the toolbar names, the entries come in the menu's own order, so comparing them checks
  // the order too.
  QStringList ToolsMenu() {
    QStringList entries;
    if (auto* menu = ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"))) {
      for (QAction* action : menu->actions()) entries << action->text();
    }
    return entries;
  }
};

TEST_F(MainWindowTest, NavigationAndToolbarByRole) {
  struct Case {
    const char* user;
    const char* role;
    QStringList nav;
    QStringList toolbar;
    QStringList tools;
  };
  const QStringList all = {"Resumen Financiero", "Transacciones", "Cuentas", "Clientes", "Usuarios",
                           "Configuración SRI"};
  // Each row lists what a role gets. "caja1", for example, has no "Resumen Financiero", so its
  // window must open on "Transacciones", the front of its list.
  const Case kCases[] = {
      {"dueno", "Admin", all,
       {"saleButton", "expenseButton", "reportsButton", "reconcileButton", "filtersButton", "toolsButton"},
       {"Recurrentes", "Cola SRI", "Recargar Datos"}},
      {"jefa", "Supervisor", {"Resumen Financiero", "Transacciones", "Cuentas", "Clientes"},
       {"saleButton", "expenseButton", "reportsButton", "reconcileButton", "filtersButton", "toolsButton"},
       {"Recurrentes", "Recargar Datos"}},
      {"caja1", "Cajero", {"Transacciones", "Cuentas", "Clientes"}, {"saleButton", "filtersButton", "toolsButton"},
       {"Recargar Datos"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.role);
    LoginAs(c.user, c.role);
    EXPECT_EQ(ui_.mainWindow->windowTitle(), QStringLiteral("Sorlen"));
    EXPECT_EQ(ui_.mainWindow->size(), QSize(1280, 720));
    EXPECT_EQ(NavTitles(), c.nav);
    EXPECT_EQ(CurrentTitle(), c.nav.front()) << "the first visible entry is shown";
    // Admin and Supervisor start on another entry, so the view that carries the toolbar is
    // selected before its buttons are looked for.
    Select(QStringLiteral("Transacciones"));
    EXPECT_EQ(ToolbarButtons(), c.toolbar);
    EXPECT_EQ(ToolsMenu(), c.tools);
    LogOut();
    EXPECT_EQ(ui_.mainWindow->windowTitle(), QStringLiteral("Login - Sorlen"));
    EXPECT_FALSE(ui_.currentUser.has_value());
    // Views left in the cache would bring one role's buttons into the next user's window.
    EXPECT_TRUE(ui_.viewCache.empty());
  }
}

TEST_F(MainWindowTest, ViewsAreKeptWithinALoginAndRebuiltForTheNext) {
  LoginAs("dueno", "Admin");
  Select(QStringLiteral("Transacciones"));
  // Used in two ways: its address shows that coming back to the entry gives the same widget, and
  // it turns null once the widget is destroyed.
  QPointer<QWidget> admin_view = CurrentView();
  Select(QStringLiteral("Cuentas"));
  Select(QStringLiteral("Transacciones"));
  EXPECT_EQ(CurrentView(), admin_view.data()) << "built once per login";

  LogOut();
  EXPECT_TRUE(admin_view.isNull()) << "the old main window took its views along";
  LoginAs("caja1", "Cajero");
  EXPECT_EQ(CurrentTitle(), QStringLiteral("Transacciones"));
  // The administrator's view had six buttons; finding three shows that this one was built for the
  // cashier.
  EXPECT_EQ(ToolbarButtons(), (QStringList{"saleButton", "filtersButton", "toolsButton"}));
}

TEST_F(MainWindowTest, WithoutABrowserTheManualMenuSaysWhereTheManualIs) {
  // Returning false plays the part of a system that could not open the address. It is set before
  // the login, so the window has it from the start.
  ui_.openUrl = [](const QUrl&) { return false; };
  LoginAs("dueno", "Admin");
  presenter_->seen.clear();
  // The manual is the menu's first action; the next test checks that order.
  ui_.mainWindow->findChild<QMenu*>(QStringLiteral("sessionMenu"))->actions()[0]->trigger();
  ASSERT_EQ(presenter_->seen.size(), 1u);
  EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Manual de Usuario"));
  // The expected path starts at the program's own folder and uses the platform's separators, since
  // it is shown for a person to find the file.
  const QString path = QDir::toNativeSeparators(
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual/index.html")));
  EXPECT_TRUE(presenter_->seen[0].text.contains(path)) << presenter_->seen[0].text.toStdString();
}

TEST_F(MainWindowTest, MenuThemeAndSidebar) {
  QUrl opened;
  ui_.openUrl = [&](const QUrl& url) {
    opened = url;
    return true;
  };
  ui_.app = qApp;
  LoginAs("dueno", "Admin");
  auto* menu = ui_.mainWindow->findChild<QMenu*>(QStringLiteral("sessionMenu"));
  ASSERT_NE(menu, nullptr);
  QStringList entries;
  // Separators become "-", so their position is compared along with the texts.
  for (QAction* action : menu->actions()) entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
  EXPECT_EQ(entries, (QStringList{"Manual de Usuario", "-", "Cerrar Sesión"}));
  menu->actions()[0]->trigger();
  EXPECT_TRUE(opened.isLocalFile());
  EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("manual/index.html"))) << opened.toString().toStdString();

  // The button shows the theme it switches to.
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  auto* theme = ui_.themeButton.data();
  // Starting from dark, three clicks must give light, dark and light again, so both directions are
  // covered and one of them twice.
  for (int variant : {kLightVariant, kDarkVariant, kLightVariant}) {
    theme->click();
    EXPECT_EQ(GetCurrentVariant(), variant);
    const auto& expected = variant == kLightVariant ? Resources().ThemeActionDark : Resources().ThemeActionLight;
    // QIcon has no comparison of its own, so both icons are drawn at 22 pixels and compared as
    // images.
    EXPECT_EQ(theme->icon().pixmap(22).toImage(), expected.Icon().pixmap(22).toImage());
  }
  // The clicks end in the light theme, which is set on the whole application and would stay for
  // later tests.
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));

  ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
  // The two parts add up to 1280, the window's width. The window is exposed first, so that the
  // splitter has its real layout when the sizes are set.
  ui_.split->setSizes({300, 980});
  ui_.collapseSidebar();
  EXPECT_FALSE(ui_.sidebar->isVisible());
  EXPECT_TRUE(ui_.expandButton->isVisible());
  // A second collapse finds the sidebar already hidden. If it stored the width again it would
  // store 0, and expanding would not bring back the 300 checked below.
  ui_.collapseSidebar();
  ui_.expandSidebar();
  EXPECT_TRUE(ui_.sidebar->isVisible());
  EXPECT_FALSE(ui_.expandButton->isVisible());
  // The splitter's handle takes a few pixels too, hence the tolerance of 3.
  EXPECT_NEAR(ui_.split->sizes()[0], 300, 3) << "the dragged position comes back, not 0";
}

class TransactionsViewTest : public MainWindowTest {
 protected:
  void SetUp() override {
    sales_ = InsertCategory("Ventas mostrador", "Ingreso");
    caja_ = InsertAccount("Caja");
    banco_ = InsertAccount("Banco", "0");
    // Odd numbers get "Venta arroz" and even ones "Venta azúcar": 13 and 12 of the 25. All go to
    // "Caja", and "Banco" stays empty, so the two accounts are told apart by their totals.
    for (int i = 1; i <= 25; ++i) {
      InsertTransaction(caja_, sales_, "ING-202601-" + std::to_string(1000 + i), "2026-01-10", 10 * i,
                        i % 2 ? "Venta arroz" : "Venta azúcar");
    }
    counting_ = std::make_shared<testing::CountingTransactions>(ui_.services.TxService);
    // Replaced before any login, so the views built by it ask the counting service from their
    // first load on.
    ui_.services.TxService = counting_;
  }

  // Waits for the loads started by the view and returns what was asked; what they show is
  // waited for on its own, since a load is counted when it starts.
  std::vector<testing::CountingTransactions::PageLoad> LoadsAfter(size_t count) {
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. After a timeout the list can therefore be shorter than asked for.
    EXPECT_TRUE(WaitUntil([&] { return counting_->Loads().size() >= count; })) << counting_->Loads().size();
    return counting_->Loads();
  }
  int Rows() { return ui_.transactionList->model()->rowCount(); }
  // Whether the list shows a page of `total` transactions with `rows` of them.
  bool Shows(int rows, std::int64_t total) {
    // Checks the stored page and the list's model together, as one could be updated before the
    // other. ui_.transactions is tested first because it may hold no page yet.
    return WaitUntil([&] { return ui_.transactions && ui_.transactions->TotalCount == total && Rows() == rows; });
  }
  // Accounts are ordered by name, so 0 is "Banco" and 1 is "Caja". The selector fills after the
  // view opens, hence the wait. Qt emits activated() for a user's choice and not for
  // setCurrentIndex(), so the signal is sent by hand.
  void ChooseAccount(int index) {
    ASSERT_TRUE(WaitUntil([&] { return ui_.accountSelector->count() > index; }));
    ui_.accountSelector->setCurrentIndex(index);
    emit ui_.accountSelector->activated(index);
  }
  // Finds the entry by its text because its position in the menu differs by role.
  void Reload() {
    for (QAction* action : ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"))->actions()) {
      if (action->text() == QStringLiteral("Recargar Datos")) action->trigger();
    }
  }

  std::int64_t sales_ = 0, caja_ = 0, banco_ = 0;
  // The same object as ui_.services.TxService, kept here under its own type to read and clear the
  // log of loads.
  std::shared_ptr<testing::CountingTransactions> counting_;
};

TEST_F(TransactionsViewTest, FirstAccountByNameIsListedThenSearchFiltersAndPagingReload) {
  LoginAs("dueno", "Admin");
  Select(QStringLiteral("Transacciones"));
  auto loads = LoadsAfter(1);
  ASSERT_TRUE(Shows(0, 0)) << "Banco's empty page";
  // Opening the view must ask for one page, not one for the view and another for the account
  // chosen in it.
  ASSERT_EQ(counting_->Loads().size(), 1u);
  EXPECT_EQ(ui_.accountSelector->currentText(), QStringLiteral("Banco")) << "accounts come ordered by name";
  EXPECT_EQ(loads[0].account, banco_);

  ChooseAccount(1);
  ASSERT_TRUE(Shows(10, 25));
  loads = counting_->Loads();
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads.back().account, caja_);
  EXPECT_EQ(loads.back().page, 1);
  EXPECT_EQ(loads.back().page_size, 10);

  domain::TransactionFilters filters;
  filters.CategoryType = "Ingreso";
  // Set directly in the shared state, without the filter dialog; the searches below must pick it
  // up from there.
  ui_.currentTransactionFilters = filters;
  counting_->Clear();
  QTest::keyClicks(ui_.transactionSearchBar->Entry(), "arr");
  // Read without waiting: each key press has finished its load by the time keyClicks returns.
  loads = counting_->Loads();
  ASSERT_EQ(loads.size(), 3u) << "every keystroke reloads, on the UI thread";
  EXPECT_EQ(loads[0].search, "a");
  EXPECT_EQ(loads[2].search, "arr");
  for (const auto& load : loads) {
    EXPECT_EQ(load.page, 1);
    EXPECT_EQ(load.filters.CategoryType, std::optional<std::string>("Ingreso")) << "the filters stay applied";
  }
  // 13 is the number of odd values from 1 to 25, the rows with "arroz"; "azúcar" does not contain
  // "arr".
  EXPECT_EQ(ui_.transactions->TotalCount, 13);
  EXPECT_EQ(ui_.transactionPaginator->GetCurrentPage(), 1);

  // The page size picked again reloads page 1.
  counting_->Clear();
  auto* sizes = ui_.transactionPaginator->findChild<QComboBox*>();
  ASSERT_NE(sizes, nullptr);
  // Picking the entry already chosen changes no index, so a handler on currentIndexChanged would
  // miss it, while activated() is sent all the same.
  emit sizes->activated(sizes->currentIndex());
  loads = counting_->Loads();
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].page, 1);

  // "Recargar Datos" clears the search and the filters.
  counting_->Clear();
  Reload();
  // Waits for two loads and checks the last one, as that is the answer the list has to end on.
  loads = LoadsAfter(2);
  EXPECT_TRUE(ui_.transactionSearchBar->Text().isEmpty());
  EXPECT_EQ(loads.back().search, "");
  EXPECT_FALSE(loads.back().filters.CategoryType.has_value());
  EXPECT_TRUE(Shows(10, 25));
}

TEST_F(TransactionsViewTest, AReloadAnsweringAfterANewerSearchKeepsTheSearchsRows) {
  LoginAs("dueno", "Admin");
  Select(QStringLiteral("Transacciones"));
  ChooseAccount(1);
  ASSERT_TRUE(Shows(10, 25));

  // "Recargar Datos" reloads on a worker, and the database is slow to answer it.
  testing::ScopedHold slow(*counting_, std::string());
  Reload();
  // The reload must be under way before the typing starts; otherwise it could begin after the
  // search and would rightly be the newer of the two.
  ASSERT_TRUE(WaitUntil([&] { return counting_->Waiting(); }));
  QTest::keyClicks(ui_.transactionSearchBar->Entry(), "arr");
  ASSERT_TRUE(Shows(10, 13)) << "the search answers on the UI thread";

  slow.Release();
  // The count is already 13 before the late answer arrives, so the check proves something only
  // after the workers have finished and their answers were handled.
  ASSERT_TRUE(testing::DrainWorkers());
  EXPECT_EQ(ui_.transactions->TotalCount, 13) << "the older reload's answer is dropped";
}

TEST_F(TransactionsViewTest, TheNextUserStartsWithEmptySearchesAndFilters) {
  Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) VALUES "
      "('1712345678', '05', 'Ana Pérez', 'ana@example.com', now(), now())");
  // Both totals are read from the database because it may hold rows this test did not insert.
  const std::int64_t categories = Id("SELECT count(*) FROM categories");
  const std::int64_t customers = Id("SELECT count(*) FROM tax_payers");
  LoginAs("dueno", "Admin");
  Select(QStringLiteral("Transacciones"));
  ChooseAccount(1);
  ASSERT_TRUE(Shows(10, 25));
  domain::TransactionFilters filters;
  // The seeded transactions are all "Ingreso", so this filter leaves none, whatever the search.
  filters.CategoryType = "Egreso";
  ui_.currentTransactionFilters = filters;
  QTest::keyClicks(ui_.transactionSearchBar->Entry(), "arroz");
  ASSERT_TRUE(Shows(0, 0));
  ui_.mainWindow->findChild<components::SearchBar*>(QStringLiteral("categorySearch"))->SetText(QStringLiteral("zzzz"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == 0; }));
  Select(QStringLiteral("Clientes"));
  ui_.mainWindow->findChild<components::SearchBar*>(QStringLiteral("customerSearch"))->SetText(QStringLiteral("zzzz"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.paginatedTaxPayers && ui_.paginatedTaxPayers->TotalCount == 0; }));
  ui_.logout();

  // From here the log has just the next user's loads, including the one for the first account, and
  // none of them may carry the old search or filter.
  counting_->Clear();
  LoginAs("caja1", "Cajero");
  EXPECT_TRUE(ui_.transactionSearchBar->Text().isEmpty());
  // "Banco" is listed first and is empty, so the account with 25 rows is chosen to show that
  // nothing is filtered out.
  ChooseAccount(1);
  ASSERT_TRUE(Shows(10, 25)) << "no search and no filters";
  for (const auto& load : counting_->Loads()) {
    EXPECT_EQ(load.search, "");
    EXPECT_FALSE(load.filters.CategoryType.has_value());
  }
  EXPECT_TRUE(WaitUntil([&] { return ui_.categories.TotalCount == categories; })) << "every category";
  Select(QStringLiteral("Clientes"));
  EXPECT_TRUE(WaitUntil([&] { return ui_.paginatedTaxPayers && ui_.paginatedTaxPayers->TotalCount == customers; }))
      << "every customer";
}

TEST_F(TransactionsViewTest, SaleWithoutAccountAsksForOne) {
  // Transactions refer to accounts, so they are deleted first.
  Run("DELETE FROM transactions; DELETE FROM accounts;");
  LoginAs("caja1", "Cajero");
  // The selector is empty before and after its load, so there is no change to wait for; a fixed
  // pause gives a late answer time to arrive.
  testing::Settle(200);
  EXPECT_EQ(ui_.accountSelector->count(), 0);
  ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("saleButton"))->click();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Seleccione una cuenta primero")});
  // Without an account there is nothing to list, so not even the first page may be asked for.
  EXPECT_TRUE(counting_->Loads().empty());
}

}  // namespace
}  // namespace sorlen::ui
