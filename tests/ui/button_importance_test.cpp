// Every button whose screen description names an importance carries it, walked window by
// window and dialog by dialog; and pictures of the coloured buttons in both themes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <string>
#include <utility>
#include <vector>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/form_dialog.h"
#include "ui/components/importance.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/pagination.h"
#include "ui/components/transaction/reconciliation_dialog.h"
#include "ui/components/transaction/sale_form_dialog.h"
#include "ui/invoicing_fixture.h"
#include "ui/transaction_row_delegate.h"

namespace sorlen::ui {
namespace {

using components::Importance;
using testing::WaitUntil;

// One row of a table for ExpectLevels: a button's object name and the level it must carry.
struct Named {
  const char* button;
  Importance level;
};

// Turns a level into text so that a failed comparison prints "high" against "danger" instead of
// bare numbers. The switch has no default, which lets compilers warn about an enumerator without a
// case; "?" is left for values outside the enumeration.
const char* LevelName(Importance level) {
  switch (level) {
    case Importance::kLow:
      return "low";
    case Importance::kMedium:
      return "medium";
    case Importance::kHigh:
      return "high";
    case Importance::kDanger:
      return "danger";
    case Importance::kSuccess:
      return "success";
    case Importance::kWarning:
      return "warning";
  }
  return "?";
}

// Each named button of the scene, found by its object name, has the level the table gives.
void ExpectLevels(QWidget* scene, const char* what, const std::vector<Named>& table) {
  // A fatal failure leaves only this function, so the calling test goes on to its next step.
  // Passing the result of a dialog lookup straight in is fine: a null scene is reported under the
  // name in what.
  ASSERT_NE(scene, nullptr) << what;
  for (const Named& named : table) {
    auto* button = scene->findChild<QAbstractButton*>(QString::fromUtf8(named.button));
    // A missing button ends the table here, while a wrong level below is recorded and the
    // remaining rows are still checked.
    ASSERT_NE(button, nullptr) << what << ": no button " << named.button;
    EXPECT_STREQ(LevelName(components::ImportanceOf(button)), LevelName(named.level)) << what << ": " << named.button;
  }
}

// Used in the picture file names, which tell the two themes apart.
const char* VariantName(int variant) { return variant == kLightVariant ? "light" : "dark"; }

// The theme belongs to the whole application, so a test that switches it would pass it on to the
// next one. The fixture therefore sets the dark variant both before and after each test.
class ButtonImportanceTest : public testing::InvoicingDesktopTest {
 protected:
  void SetUp() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }
  // Runs even when a fatal assertion has left a test in the middle of its light pass, so the tests
  // need no clean-up of their own for that.
  ~ButtonImportanceTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // Saves the widget as it looks on screen. Its window must be exposed first, and the short wait
  // lets pending repaints, for instance after a theme switch, reach the screen before the picture
  // is taken.
  void Picture(QWidget* widget, const QString& name) {
    ASSERT_NE(widget, nullptr) << name.toStdString();
    ASSERT_TRUE(testing::WindowExposed(widget->window()));
    testing::Settle(50);
    EXPECT_TRUE(testing::SaveScreen(widget, name));
  }

  // Goes to the accounts view, presses the first delete button found and returns the question that
  // follows, or null when no account row turns up. The caller keeps a RealMessageBoxes alive
  // around the call and has to answer the box itself.
  QMessageBox* OpenDeleteAccountConfirmation() {
    ShowView(QStringLiteral("Cuentas"));
    QAbstractButton* remove = nullptr;
    // The result of the wait is not needed: remove is still null if the time ran out. The button
    // belongs to an account's row, which may appear later than the view.
    WaitUntil([&] {
      remove = ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("deleteAccount"));
      return remove != nullptr;
    });
    if (remove == nullptr) return nullptr;
    remove->click();
    return testing::ShownWindow<QMessageBox>(QStringLiteral("Confirmar Eliminación"));
  }

  // Opens the sale entry on the fixture's account and adds a line of 2 x 10.50 through the line
  // dialog, as a user would. It returns null if either dialog fails to open; otherwise the sale
  // stays open and the caller closes it.
  components::transaction::SaleFormDialog* OpenSaleWithOneLine() {
    // The account is chosen before the entry opens, in place of a selection made by hand in the
    // window.
    ui_.selectedAccountID = account_;
    ui_.openSaleEntry();
    components::transaction::SaleFormDialog* sale = nullptr;
    WaitUntil([&] {
      sale = presenter_->OpenDialog<components::transaction::SaleFormDialog>(QStringLiteral("addTransactionDialog"));
      return sale != nullptr;
    });
    if (sale == nullptr) return nullptr;
    sale->Items()->AddButton()->click();
    auto* line = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("itemDialog"));
    if (line == nullptr) return nullptr;
    line->findChild<QLineEdit*>(QStringLiteral("itemDescription"))->setText(QStringLiteral("Martillo de carpintero"));
    line->findChild<QLineEdit*>(QStringLiteral("itemQuantity"))->setText(QStringLiteral("2"));
    line->findChild<QLineEdit*>(QStringLiteral("itemPrice"))->setText(QStringLiteral("10.50"));
    line->ConfirmButton()->click();
    // The sale is handed back after a wait for the confirmed line, because the line list's buttons
    // and its picture are checked with that line in it.
    WaitUntil([&] { return sale->Items()->Items().size() == 1; });
    return sale;
  }
};

// Walks the main window view by view under one login. The names are looked up from the main window
// down, so each view is shown, and where needed its rows awaited, before its table is checked.
TEST_F(ButtonImportanceTest, TheShellsViews) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  // The customer, the sale and the category give their lists at least one row; without rows there
  // would be no edit or delete buttons to find.
  NewCustomer("1712345678");
  const std::int64_t sale = NewSale(std::nullopt);
  InsertCategory("Arriendo", "Egreso");

  ShowTransactions(1);
  ExpectLevels(ui_.mainWindow, "transactions view",
               {{"saleButton", Importance::kSuccess},
                {"expenseButton", Importance::kWarning},
                {"reportsButton", Importance::kSuccess},
                {"reconcileButton", Importance::kHigh},
                {"filtersButton", Importance::kHigh},
                {"toolsButton", Importance::kMedium},
                {"themeSwitch", Importance::kLow}});
  ExpectLevels(ui_.transactionPaginator.data(), "page bar",
               {{"firstPageButton", Importance::kMedium},
                {"previousPageButton", Importance::kMedium},
                {"nextPageButton", Importance::kMedium},
                {"lastPageButton", Importance::kMedium}});
  // The list's row buttons are painted by its delegate.
  EXPECT_EQ(TransactionRowDelegate::ImportanceOf(TransactionRowDelegate::Button::kEdit), Importance::kHigh);
  EXPECT_EQ(TransactionRowDelegate::ImportanceOf(TransactionRowDelegate::Button::kVoid), Importance::kDanger);
  EXPECT_NE(sale, 0);

  ShowView(QStringLiteral("Transacciones"));
  // The categories are on the second tab of the finances view.
  ui_.mainWindow->findChild<QTabWidget*>(QStringLiteral("financesTabs"))->setCurrentIndex(1);
  // Add buttons belong to the view itself, but edit and delete buttons come with the rows, which
  // are loaded afterwards. Waiting for a row's button shows that the load is done; the accounts,
  // customers and users below are handled the same way.
  ASSERT_TRUE(WaitUntil([&] { return ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("deleteCategory")); }));
  ExpectLevels(ui_.mainWindow, "categories view",
               {{"addCategoryButton", Importance::kHigh},
                {"editCategory", Importance::kHigh},
                {"deleteCategory", Importance::kDanger}});

  ShowView(QStringLiteral("Cuentas"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("deleteAccount")); }));
  ExpectLevels(ui_.mainWindow, "accounts view",
               {{"addAccountButton", Importance::kHigh},
                {"editAccount", Importance::kHigh},
                {"deleteAccount", Importance::kDanger}});

  ShowView(QStringLiteral("Clientes"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("editCustomer")); }));
  ExpectLevels(ui_.mainWindow, "customers view",
               {{"addCustomerButton", Importance::kHigh},
                {"refreshCustomers", Importance::kMedium},
                {"editCustomer", Importance::kHigh}});

  ShowView(QStringLiteral("Usuarios"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("deleteUser")); }));
  ExpectLevels(ui_.mainWindow, "users view",
               {{"addUserButton", Importance::kHigh},
                {"reloadUsersButton", Importance::kSuccess},
                {"editUser", Importance::kHigh},
                {"deleteUser", Importance::kDanger}});

  ShowView(QStringLiteral("Resumen Financiero"));
  ExpectLevels(ui_.mainWindow, "summary view", {{"summaryUpdateButton", Importance::kHigh}});

  ShowView(QStringLiteral("Configuración SRI"));
  // findChild also reaches children that are not visible, so the next and back buttons are all
  // checked without going through the form step by step.
  ExpectLevels(ui_.mainWindow, "invoicing configuration",
               {{"legalNext", Importance::kHigh},
                {"emissionNext", Importance::kHigh},
                {"securityNext", Importance::kHigh},
                {"emissionBack", Importance::kMedium},
                {"securityBack", Importance::kMedium},
                {"identityBack", Importance::kMedium},
                {"migrateSequences", Importance::kWarning},
                {"saveSriConfig", Importance::kHigh}});
  ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("migrateSequences"))->click();
  QDialog* points = WaitForDialog(QStringLiteral("emissionPointDialog"));
  // The number in the name is that of the row, so this waits for the first emission point to be
  // listed.
  ASSERT_TRUE(WaitUntil([&] { return points->findChild<QAbstractButton*>(QStringLiteral("editPoint0")); }));
  ExpectLevels(points, "emission points", {{"editPoint0", Importance::kHigh}});
}

TEST_F(ButtonImportanceTest, TheLoginAndTheFirstRun) {
  // Nobody has logged in yet in this test, and the window that opens is the one for creating the
  // first user.
  ui_.openLoginWindow();
  ASSERT_TRUE(WaitUntil([&] { return ui_.mainWindow != nullptr; }));
  ExpectLevels(ui_.mainWindow, "first run", {{"firstRunCreate", Importance::kMedium}});
  // A QPointer turns null when its widget is destroyed, so the wait below ends only once the
  // window is really gone and cannot be mistaken for the one that LoginAs opens.
  const QPointer<QWidget> first_run = ui_.mainWindow;
  first_run->close();
  ASSERT_TRUE(WaitUntil([&] { return first_run.isNull(); }));
  LoginAs("dueno", "Admin");
  LogOut();
  // While one window replaces another there may be no main window at all, hence the null check
  // before the search.
  ASSERT_TRUE(WaitUntil(
      [&] { return ui_.mainWindow && ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("loginSubmit")); }));
  ExpectLevels(ui_.mainWindow, "login",
               {{"loginSubmit", Importance::kMedium}, {"forgotPassword", Importance::kLow}});
}

// The buttons a voucher offers depend on its receipt, so one sale is prepared for each state: no
// receipt, authorized, received, and received too long ago.
TEST_F(ButtonImportanceTest, TheVoucherInEachState) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  const std::int64_t customer = NewCustomer("1712345678");
  const std::int64_t fresh = NewSale(customer);
  const std::int64_t authorized = AuthorizedSale(customer);
  const std::int64_t received = ReceivedSale(customer);
  const std::int64_t stale = ReceivedSale(customer, "Venta de ayer");
  // Moves the receipt one minute past the 30 after which the voucher offers to issue it again, so
  // the test need not wait for real time to pass.
  Run("UPDATE electronic_receipts SET created_at = now() - interval '31 minutes' WHERE transaction_id = " + S(stale));
  // The mail for the authorized receipt is recorded as sent in the background. Waiting for it here
  // keeps that change from falling while its voucher is open; "t" is how PostgreSQL writes true.
  ASSERT_TRUE(WaitUntil([&] { return Scalar("SELECT email_sent FROM electronic_receipts WHERE transaction_id = " +
                                            S(authorized)) == "t"; }));

  // The sale to open, the label for failure messages and the buttons its voucher must have.
  struct Case {
    std::int64_t sale;
    const char* what;
    std::vector<Named> table;
  };
  const Case cases[] = {
      {fresh, "voucher without receipt", {{"emitInvoiceButton", Importance::kHigh}}},
      {authorized, "authorized voucher",
       {{"viewRideButton", Importance::kMedium}, {"sendEmailButton", Importance::kWarning}}},
      {received, "voucher awaiting the verdict", {{"syncButton", Importance::kMedium}}},
      {stale, "voucher waiting for more than 30 minutes", {{"reemitButton", Importance::kWarning}}},
  };
  for (const Case& c : cases) {
    QDialog* voucher = OpenVoucher(c.sale);
    ExpectLevels(voucher, c.what, c.table);
    Dismiss(voucher);
    // Lets the closed voucher go away before the next one opens, so the next lookup does not meet
    // the old dialog.
    testing::Settle();
  }
  for (int variant : {kDarkVariant, kLightVariant}) {
    // The theme is switched while no voucher is open, so each one is built under the theme it is
    // pictured in.
    ApplyTheme(*qApp, NewAppTheme(variant));
    for (const auto& [sale, name] : {std::pair{authorized, "authorized"}, std::pair{stale, "stale"}}) {
      QDialog* voucher = OpenVoucher(sale);
      // Two states in two themes give four pictures, the first of them
      // importance_voucher_authorized_dark.
      Picture(voucher, QStringLiteral("importance_voucher_%1_%2").arg(name, VariantName(variant)));
      Dismiss(voucher);
      testing::Settle();
    }
  }
}

// Opens the dialogs one after another from the same session and closes each before going on to the
// next group. The order matters for the account: the delete confirmations are answered with No,
// because the reconciliation at the end still needs it.
TEST_F(ButtonImportanceTest, TheTransactionDialogs) {
  ConfigureIssuer();
  LoginAs("dueno", "Admin");
  NewCustomer("1712345678");
  NewSale(std::nullopt);
  ShowTransactions(1);

  // The sale entry, its line list and its pickers.
  auto* sale = OpenSaleWithOneLine();
  ASSERT_NE(sale, nullptr);
  ExpectLevels(sale, "sale entry",
               {{"addItemButton", Importance::kSuccess},
                {"removeItemButton", Importance::kDanger},
                {"addReimbursementButton", Importance::kMedium},
                {"saleSave", Importance::kHigh}});
  sale->CategoryButton()->click();
  QDialog* categories = WaitForDialog(QStringLiteral("categorySearchDialog"));
  // The select buttons sit on the rows of the result list, which fills after the picker opens.
  ASSERT_TRUE(WaitUntil([&] { return categories->findChild<QAbstractButton*>(QStringLiteral("selectButton")); }));
  ExpectLevels(categories, "category picker",
               {{"selectButton", Importance::kHigh}, {"addCategoryButton", Importance::kHigh}});
  categories->reject();
  sale->CustomerButton()->click();
  QDialog* customers = WaitForDialog(QStringLiteral("customerSearchDialog"));
  ASSERT_TRUE(WaitUntil([&] { return customers->findChild<QAbstractButton*>(QStringLiteral("selectButton")); }));
  ExpectLevels(customers, "customer picker",
               {{"selectButton", Importance::kHigh}, {"newCustomerButton", Importance::kMedium}});
  customers->reject();
  // The same open list is pictured twice, so the light picture also shows that its buttons follow
  // a theme switch.
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    Picture(sale->Items(), QStringLiteral("importance_line_list_%1").arg(VariantName(variant)));
  }
  // The dialogs that follow start again from the dark theme.
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  sale->reject();
  testing::Settle();

  // A form dialog's confirm button, and the confirmation of a delete.
  ShowView(QStringLiteral("Cuentas"));
  ASSERT_TRUE(WaitUntil([&] { return ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("addAccountButton")); }));
  ui_.mainWindow->findChild<QAbstractButton*>(QStringLiteral("addAccountButton"))->click();
  // Looked up by type alone, since no object name is given; the sale was closed above, so the
  // account form is the one open.
  auto* create = presenter_->OpenDialog<components::FormDialog>();
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(components::ImportanceOf(create->ConfirmButton()), Importance::kHigh) << "form dialog confirm";
  create->reject();
  {
    // The enclosing block limits how long boxes lives, so the steps after it are back to the
    // fixture's usual handling of messages.
    testing::RealMessageBoxes boxes;
    for (int variant : {kDarkVariant, kLightVariant}) {
      ApplyTheme(*qApp, NewAppTheme(variant));
      QMessageBox* confirmation = OpenDeleteAccountConfirmation();
      ASSERT_NE(confirmation, nullptr);
      QAbstractButton* yes = testing::ButtonWithText(confirmation, QStringLiteral("Sí"));
      ASSERT_NE(yes, nullptr);
      EXPECT_EQ(components::ImportanceOf(yes), Importance::kDanger) << "confirmation's yes deletes";
      ASSERT_NE(confirmation->defaultButton(), nullptr);
      EXPECT_EQ(confirmation->defaultButton()->text(), QStringLiteral("No")) << "Enter keeps the account";
      Picture(confirmation, QStringLiteral("importance_delete_confirmation_%1").arg(VariantName(variant)));
      // No keeps the account, so the light pass finds a row to delete again and the reconciliation
      // below still has its one account.
      testing::ButtonWithText(confirmation, QStringLiteral("No"))->click();
      testing::Settle();
    }
    ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  }

  // The viewers of the transactions view.
  ui_.openSriQueue();
  ExpectLevels(WaitForDialog(QStringLiteral("sriQueueDialog")), "receipt queue",
               {{"reloadQueue", Importance::kMedium}, {"forceSync", Importance::kHigh}});
  // Looks the dialog up a second time, because the first result went straight into ExpectLevels;
  // the report and rules dialogs are closed the same way.
  WaitForDialog(QStringLiteral("sriQueueDialog"))->reject();
  ui_.showReportDialog();
  ExpectLevels(WaitForDialog(QStringLiteral("reportDialog")), "report dialog",
               {{"dailyReportButton", Importance::kHigh}, {"transactionReportButton", Importance::kHigh}});
  WaitForDialog(QStringLiteral("reportDialog"))->reject();
  ui_.openRecurringRules();
  ExpectLevels(WaitForDialog(QStringLiteral("recurringManager")), "recurring rules",
               {{"ruleNew", Importance::kMedium},
                {"ruleEdit", Importance::kMedium},
                {"ruleToggle", Importance::kMedium},
                {"ruleDelete", Importance::kMedium},
                {"ruleRefresh", Importance::kMedium}});
  WaitForDialog(QStringLiteral("recurringManager"))->reject();
  testing::Settle();

  // The reconciliation, with a difference so the adjustment is offered.
  ShowTransactions(1);
  // The reconciliation is opened only when the account list has arrived, so that its selector can
  // offer the account chosen below.
  ASSERT_TRUE(WaitUntil([&] { return ui_.accounts.size() == 1; }));
  ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("reconcileButton"))->click();
  auto* reconciliation =
      presenter_->OpenDialog<components::transaction::ReconciliationDialog>(QStringLiteral("reconciliationDialog"));
  ASSERT_NE(reconciliation, nullptr);
  reconciliation->AccountSelector()->setCurrentText(QStringLiteral("Caja Principal"));
  // A range from 2020 to today takes in the sale made above, whatever day the test runs on.
  reconciliation->StartDateEntry()->Entry()->setText(QStringLiteral("01/01/2020"));
  reconciliation->EndingDateEntry()->Entry()->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // Chosen to differ from the calculated balance; with equal amounts there would be nothing to
  // adjust.
  reconciliation->ActualBalanceEntry()->setText(QStringLiteral("300"));
  reconciliation->SubmitButton()->click();
  // The button becomes enabled when the comparison is finished, so this wait also covers the
  // calculation started by the submit.
  ASSERT_TRUE(WaitUntil([&] { return reconciliation->Widgets().adjustmentButton->isEnabled(); }));
  ExpectLevels(reconciliation, "reconciliation",
               {{"adjustmentButton", Importance::kHigh},
                {"finishReconciliation", Importance::kSuccess},
                {"statementReport", Importance::kSuccess},
                {"reconcileSubmit", Importance::kMedium}});
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    Picture(reconciliation, QStringLiteral("importance_reconciliation_%1").arg(VariantName(variant)));
  }
}

// "Resumen Financiero", the longest entry, is not cut at the window's default size.
TEST_F(ButtonImportanceTest, TheNavigationShowsEachTitleWhole) {
  LoginAs("dueno", "Admin");
  // Item rectangles are final only after the window has been laid out on screen.
  ASSERT_TRUE(testing::WindowExposed(ui_.mainWindow));
  testing::Settle(50);
  QListWidget* list = ui_.navList;
  // Qt's common style keeps this margin free on each side of an item's text, which is why it is
  // taken off twice below. With a metric of 2 the margin is 3, and a text area of 106 pixels
  // leaves 100 for the title.
  const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
  for (int row = 0; row < list->count(); ++row) {
    QListWidgetItem* item = list->item(row);
    QStyleOptionViewItem option;
    // Rebuilds the option the view would paint the row with. The icon and its size have to be in
    // it, because they take width away from the text.
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.decorationSize = list->iconSize();
    option.icon = item->icon();
    option.text = item->text();
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    // The style's text area without its margins must hold the full advance of the title; anything
    // narrower would be shown with an ellipsis.
    EXPECT_GE(text.width() - 2 * margin, list->fontMetrics().horizontalAdvance(item->text()))
        << item->text().toStdString();
  }
}

}  // namespace
}  // namespace sorlen::ui
