/*
 * Drives the login, master data, sale, expense and configuration windows with key presses, then
 * checks what was stored and where the focus stands. Helpers open a dialog through the program,
 * make it active and hand it to the test, since keys reach only the active window; after a picker
 * closes, the form below has to be activated again. TabRound walks a whole window and checks the
 * focus ring of each stop in grabbed pixels, and the order tests compare its list with the
 * positions of the widgets on the screen. Stored rows are read with SQL, and messages and answers
 * to questions pass through presenter_.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/focus_ring_pixels.h"
#include "support/screenshots.h"
#include "ui/components/account/add_account_dialog.h"
#include "ui/components/category/add_category_dialog.h"
#include "ui/components/category/category_search_dialog.h"
#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/picker_dialog.h"
#include "ui/components/taxpayer/add_tax_payer_dialog.h"
#include "ui/components/transaction/add_transaction_dialog.h"
#include "ui/components/transaction/items_list_manager.h"
#include "ui/desktop_fixture.h"
#include "ui/framed_style.h"
#include "ui/keyboard_keys.h"
#include "ui/ledger_dialogs.h"

// A cashier's forms filled from the keyboard alone: keys go to whatever has the focus of the
// active window, as they do for a person.
namespace sorlen::ui {
namespace {

using components::FormDialog;
using components::PickerDialog;
using testing::WaitUntil;

class KeyboardFormsTest : public testing::DesktopTest, protected testing::KeyboardKeys {
 protected:
  // ShowsRing looks for the ring colour of the widget's palette, so the theme must be in place
  // before a test builds its first window.
  void SetUp() override { testing::UseProgramTheme(); }

  template <typename T = QDialog>
  T* OpenDialog(const char* name) {
    // Stays null when no dialog of that name and type opens in time. The wait's result is not
    // checked here, so callers test the returned pointer before using it.
    T* dialog = nullptr;
    WaitUntil([&] { return (dialog = presenter_->OpenDialog<T>(QString::fromUtf8(name))) != nullptr; });
    return Activate(dialog);
  }

  // In an open picker: types the search, waits for `row_text` among the rows, walks down to it
  // with the arrows and chooses it with Enter. Enter before any row is highlighted chooses
  // nothing and leaves the picker open.
  void PickWithKeys(const char* picker_name, const QString& search, const QString& row_text) {
    // Assertions here end only the helper. A caller notices a failed pick by what its form shows
    // or stores afterwards.
    auto* picker = OpenDialog<PickerDialog>(picker_name);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(Focus(), picker->SearchEntry()) << "the picker opens in its search entry";
    Write(search);
    // Once the search has settled: every row then matches it.
    int row = -1;
    // The rows may still be those of an earlier search, so one row that does not contain the
    // search text means it has not settled. The position is looked up afresh at each poll, because
    // rows can move between polls. With "Serv" typed, a list still showing "Ventas Online" is
    // rejected and polled again.
    ASSERT_TRUE(WaitUntil([&] {
      row = -1;
      for (int r = 0; r < picker->Rows()->rowCount(); ++r) {
        if (!picker->Rows()->item(r, 0)->text().contains(search, Qt::CaseInsensitive)) return false;
        if (picker->Rows()->item(r, 0)->text() == row_text) row = r;
      }
      return row >= 0;
    })) << row_text.toStdString();
    Press(Qt::Key_Return);
    EXPECT_TRUE(picker->isVisible()) << "Enter without a highlighted row closes nothing";
    // The first Down only moves from the search entry to row 0, so `row` more presses follow: the
    // third row, index 2, takes three in all.
    Press(Qt::Key_Down);
    EXPECT_EQ(Focus(), picker->Rows()) << "the arrows go from the search into the rows";
    for (int r = 0; r < row; ++r) Press(Qt::Key_Down);
    // Choosing may delete the picker, so from here on it is looked at through a guarded pointer,
    // and a deleted picker counts as closed.
    QPointer<PickerDialog> open = picker;
    Press(Qt::Key_Return);
    EXPECT_TRUE(open.isNull() || !open->isVisible()) << "Enter chooses the highlighted row";
  }

  // The form of the sale dialogs, as the "Venta" button opens it.
  components::transaction::SaleFormDialog* OpenSaleEntry(std::int64_t account) {
    // Needs a logged-in user, because ui_.currentUser is dereferenced. The callbacks do nothing:
    // the tests read the result from the dialog and the database.
    components::transaction::NewAddTransactionDialog(
        ui_.mainWindow, loggers_.error,
        {.transactions = ui_.services.TxService,
         .recurring = ui_.services.RecurService,
         .categories = ui_.services.CatService,
         .tax_payers = ui_.services.TaxService,
         .issuers = ui_.services.IssuerService,
         .sri = ui_.services.SriService},
        [] {}, account, *ui_.currentUser, [](std::int64_t) {})
        ->Show();
    return OpenDialog<components::transaction::SaleFormDialog>("addTransactionDialog");
  }

  // "Registrar Gasto" as the "Gasto" button opens it, over the account's transactions.
  FormDialog* OpenExpense() {
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    EXPECT_EQ(items.size(), 1);
    // The expectation above does not stop the function, so this return keeps items[0] from being
    // read out of an empty list.
    if (items.size() != 1) return nullptr;
    ui_.navList->setCurrentItem(items[0]);
    // The button is pressed only once the transactions have been loaded, as the expense is entered
    // over their account.
    EXPECT_TRUE(WaitUntil([&] { return ui_.transactions.has_value(); }));
    ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("expenseButton"))->click();
    return OpenDialog<FormDialog>("expenseDialog");
  }

  static void Screen(QWidget* window, const char* name) {
    EXPECT_TRUE(testing::SaveScreen(window, QString::fromUtf8(name))) << name;
  }

  // Whether `widget` shows the focus ring within its bounds (a list: round its current row).
  static bool ShowsRing(QWidget* widget) {
    // The picture is taken from the window, so it includes what surrounding widgets paint in that
    // area. It is cut to the widget's own bounds, so a ring drawn outside them is not found.
    const QRect bounds(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    const QImage image = widget->window()->grab(bounds).toImage();
    return testing::IsClosedRing(testing::FindRing(image, FocusRingOf(widget->palette())));
  }

  // Class, object name and, for buttons, the text. Used in failure messages, and by the sale
  // form's order test as the value it compares.
  static std::string Described(const QWidget* widget) {
    if (widget == nullptr) return "<none>";
    QString text;
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    return QStringLiteral("%1 \"%2\" %3").arg(widget->metaObject()->className(), widget->objectName(), text).toStdString();
  }

  // Tab (or Shift+Tab) from the focused widget once round its window: every stop on the way, in
  // order, each checked for its ring. Empty when the key never comes back to where it started.
  std::vector<QWidget*> TabRound(bool backwards = false) {
    // Starts with the focused widget and leaves out the return to it, so a round A, B, C, A gives
    // A, B, C, and the focus ends where it began. Callers rely on both.
    std::vector<QWidget*> stops;
    QWidget* start = Focus();
    // Sixty steps bound the walk when the key is caught in a loop that misses the start. Losing
    // the focus altogether also ends it, and both cases end in the failure below.
    for (int step = 0; step < 60 && Focus() != nullptr; ++step) {
      stops.push_back(Focus());
      // Not fatal, so one walk reports every stop that lacks a ring.
      EXPECT_TRUE(ShowsRing(Focus())) << "no ring on " << Described(Focus());
      if (backwards) {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
      } else {
        Press(Qt::Key_Tab);
      }
      if (Focus() == start) return stops;
    }
    std::string walked;
    for (QWidget* stop : stops) walked += "\n  " + Described(stop);
    ADD_FAILURE() << (backwards ? "Shift+Tab" : "Tab") << " never came back to " << Described(start)
                  << ", went:" << walked;
    return {};
  }

  void ExpectTabFollowsTheScreenInEveryStep(QWidget* area, const char* screen);

  static bool Reaches(const std::vector<QWidget*>& stops, const QWidget* widget) {
    return std::find(stops.begin(), stops.end(), widget) != stops.end();
  }

  // Stands in for the file prompts during each test; the refusal test sets the file it answers
  // with.
  testing::ScopedFilePrompts files_;
};

// The administrator made in the first window is the one who logs in through the second, so the
// test also shows that the account just stored can be used.
TEST_F(KeyboardFormsTest, TheFirstRunAndTheLoginAreFilledAndSentWithKeys) {
  ui_.openLoginWindow();
  QWidget* first_run = Activate(ui_.mainWindow.data());
  ASSERT_EQ(first_run->windowTitle(), QStringLiteral("Bienvenido - Crear Administrador"));
  EXPECT_EQ(FocusName(), QStringLiteral("firstRunUsername"));
  Write(QStringLiteral("gerente"));
  Next(QStringLiteral("secreto12"));
  Next(QStringLiteral("Ana"));
  Next(QStringLiteral("Perez"));
  Press(Qt::Key_Return);
  // concat_ws leaves out NULL columns along with their separator, so a value that was not stored
  // shortens the text and fails the comparison.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', username, first_name, last_name, role) FROM users"),
            "gerente|Ana|Perez|Admin");

  // One window gives way to the other, so the pointer is tested before its title is read.
  ASSERT_TRUE(WaitUntil([&] {
    return ui_.mainWindow && ui_.mainWindow->windowTitle() == QStringLiteral("Login - Sorlen");
  }));
  Activate(ui_.mainWindow.data());
  EXPECT_EQ(FocusName(), QStringLiteral("loginUsername"));
  Write(QStringLiteral("gerente"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), QStringLiteral("loginPassword"));
  Write(QStringLiteral("secreto12"));
  Press(Qt::Key_Return);
  // Fatal, because the lines below dereference the user.
  ASSERT_TRUE(ui_.currentUser.has_value());
  EXPECT_EQ(ui_.currentUser->Username, "gerente");
  EXPECT_EQ(ui_.currentUser->Role, "Admin");
}

// Each form is filled by going forward with Tab, so a field out of its place would receive the
// text meant for another and spoil the stored row.
TEST_F(KeyboardFormsTest, MasterDataFormsAreFilledInTheirVisualOrderAndSentWithEnter) {
  LoginAs("dueno", "Admin");

  components::account::NewAddAccountDialog(ui_.mainWindow, loggers_.error, ui_.services.AccService, [] {})->Show();
  auto* account = OpenDialog<FormDialog>("");
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(FocusName(), QStringLiteral("accountName")) << "never a button: a space would press it";
  Write(QStringLiteral("Caja General"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), QStringLiteral("accountNumber"));
  Write(QStringLiteral("12345"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), QStringLiteral("accountType"));
  Press(Qt::Key_Down);  // "Ahorros" to "Corriente"
  Write(QStringLiteral("xyz"));  // a fixed choice takes no free text
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), QStringLiteral("accountAmount"));
  Write(QStringLiteral("150.25"));
  Screen(account, "keyboard_account_create");
  Press(Qt::Key_Return);
  // A message from the presenter marks the end of the save; only then is the table read.
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); }));
  EXPECT_EQ(Scalar("SELECT concat_ws('|', name, number, type, initial_balance) FROM accounts"),
            "Caja General|12345|Corriente|150.25");

  // Without clearing, the message of the account form would satisfy the wait for the category at
  // once.
  presenter_->seen.clear();
  components::category::NewAddCategoryDialog(ui_.mainWindow, loggers_.error, ui_.services.CatService, [] {})->Show();
  auto* category = OpenDialog<FormDialog>("");
  ASSERT_NE(category, nullptr);
  EXPECT_EQ(category->windowTitle(), QStringLiteral("Crear Categoria"));
  EXPECT_EQ(FocusName(), QStringLiteral("categoryName"));
  Write(QStringLiteral("Arriendo Local"));
  Press(Qt::Key_Tab);
  Press(Qt::Key_Down);  // "Ingreso" to "Egreso": the budget row shows
  // The budget can be reached only after the type has changed to "Egreso". If its row did not
  // show, the 450 would not land in categoryBudget, which the next line would catch.
  Next(QStringLiteral("450"));
  EXPECT_EQ(FocusName(), QStringLiteral("categoryBudget"));
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); }));
  EXPECT_EQ(Scalar("SELECT concat_ws('|', type, monthly_budget) FROM categories WHERE name = 'Arriendo Local'"),
            "Egreso|450.00");

  presenter_->seen.clear();
  components::taxpayer::NewAddTaxPayerDialog(ui_.mainWindow, ui_.services.TaxService, {})->Show();
  auto* customer = OpenDialog("addTaxPayerDialog");
  ASSERT_NE(customer, nullptr);
  EXPECT_EQ(FocusName(), QStringLiteral("customerIdentification"));
  Write(QStringLiteral("1712345678"));
  Next(QStringLiteral("Ana Perez"));
  Next(QStringLiteral("Tienda Ana"));
  Next(QStringLiteral("ana@example.com"));
  Next(QStringLiteral("Av. Amazonas 100"));
  Next(QStringLiteral("022345678"));
  EXPECT_EQ(FocusName(), QStringLiteral("customerPhone"));
  Press(Qt::Key_Return);
  // Read with no wait, so the test counts on the customer being stored by the time the key press
  // returns.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', name, trade_name, email, phone) FROM tax_payers "
                   "WHERE identification = '1712345678'"),
            "Ana Perez|Tienda Ana|ana@example.com|022345678");
}

// Goes through three windows in turn: the sale, the category picker over it and the item dialog
// over it. The sale is activated again after each of the other two closes.
TEST_F(KeyboardFormsTest, ASaleWithOneLineIsEnteredWithKeys) {
  const std::int64_t account = InsertAccount("Caja Principal");
  InsertCategory("Ventas Mostrador", "Ingreso");
  LoginAs("cajera", "Cajero");
  presenter_->answers = {false};  // no invoice now

  auto* sale = OpenSaleEntry(account);
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(Focus(), sale->DateEntry()->Entry()) << "the first field that takes typing";
  // TabTo searches for the button instead of counting stops, so this test does not depend on the
  // order of the sale's fields; TabInCrearTransaccionFollowsTheScreen checks that.
  ASSERT_TRUE(TabTo(sale->CategoryButton()));
  Press(Qt::Key_Space);
  PickWithKeys("categorySearchDialog", QStringLiteral("Ventas"), QStringLiteral("Ventas Mostrador"));
  Activate(sale);
  EXPECT_EQ(sale->CategoryLabel()->text(), QStringLiteral("Ventas Mostrador"));

  Press(Qt::Key_Tab, Qt::ControlModifier);  // to "Detalle"
  ASSERT_TRUE(TabTo(sale->Items()->AddButton()));
  Press(Qt::Key_Space);
  auto* line = OpenDialog<FormDialog>("itemDialog");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(FocusName(), QStringLiteral("itemCode"));
  Press(Qt::Key_Tab);
  Next(QStringLiteral("Almuerzo ejecutivo"));
  Press(Qt::Key_Tab);
  // Retype replaces what a field holds, while Write types into it as it is.
  Retype(QStringLiteral("2"));
  Next(QStringLiteral("4.50"));
  Screen(line, "keyboard_item_line");
  Press(Qt::Key_Return);
  // Checks that Enter added the line to the sale before the sale itself is saved, and stops the
  // test if it did not.
  ASSERT_EQ(sale->Items()->Items().size(), 1u);

  Activate(sale);
  ASSERT_TRUE(TabTo(sale->SaveButton()));
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); }));
  // Two at 4.50 make 9.00, and 15% tax adds 1.35, hence 10.35. The casts to float8 drop trailing
  // zeros, so the quantity reads "2" and the price "4.5". The joins give a row only if the sale
  // has both its category and its line.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', t.amount, c.name, i.description, i.quantity::float8, i.unit_price::float8) "
                   "FROM transactions t JOIN categories c ON c.id = t.category_id "
                   "JOIN transaction_items i ON i.transaction_id = t.id"),
            "10.35|Ventas Mostrador|Almuerzo ejecutivo|2|4.5");
}

TEST_F(KeyboardFormsTest, AnExpenseIsEnteredWithKeys) {
  const std::int64_t account = InsertAccount("Banco Pichincha");
  InsertCategory("Servicios Básicos", "Egreso");
  LoginAs("dueno", "Admin");

  FormDialog* expense = OpenExpense();
  ASSERT_NE(expense, nullptr);
  EXPECT_EQ(Focus(), testing::Child<components::LatinDateEntry>(expense, "expenseDate")->Entry());
  // Two Tabs, because the date's typing field is followed by the tool button of the same
  // LatinDateEntry.
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), QStringLiteral("expenseCategoryButton")) << "the category comes before the amount";
  Press(Qt::Key_Space);
  PickWithKeys("categorySearchDialog", QStringLiteral("Serv"), QStringLiteral("Servicios Básicos"));
  Activate(expense);
  Next(QStringLiteral("35.00"));
  EXPECT_EQ(FocusName(), QStringLiteral("expenseAmount"));
  Next(QStringLiteral("Luz de enero"));
  // The description is a multi-line field, where Enter would start a new line, so the focus goes
  // back to the amount to send the form.
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  Press(Qt::Key_Return);
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Gasto registrado correctamente"));
  // The account id is compared too, which shows that the expense went to the account whose
  // transactions were open.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', t.amount, t.description, c.name, t.account_id) FROM transactions t "
                   "JOIN categories c ON c.id = t.category_id"),
            "35.00|Luz de enero|Servicios Básicos|" + S(account));
}

// One refused and one accepted attempt on the same form. The second corrects the amount alone, so
// the description, category and file in the stored row can only come from what the form kept.
TEST_F(KeyboardFormsTest, ARefusalBringsTheFormBackWithWhatWasTyped) {
  InsertAccount("Banco Pichincha");
  InsertCategory("Servicios Básicos", "Egreso");
  LoginAs("dueno", "Admin");
  const auto invoice = dir_.Path() / "factura-luz.pdf";
  testing::WriteText(invoice, "%PDF-1.4 factura");
  // The answer must be set before the file button is pressed, since the prompt takes it from here
  // instead of showing a file dialog.
  files_->open_answer = QString::fromStdString(invoice.string());

  FormDialog* expense = OpenExpense();
  ASSERT_NE(expense, nullptr);
  QPointer<FormDialog> form = expense;
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  Press(Qt::Key_Space);
  PickWithKeys("categorySearchDialog", QStringLiteral("Serv"), QStringLiteral("Servicios Básicos"));
  Activate(expense);
  // The comma is the one wrong thing in the form; the same amount with a point is accepted further
  // down.
  Next(QStringLiteral("35,00"));
  Next(QStringLiteral("Luz de enero"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(FocusName(), QStringLiteral("expenseFileButton"));
  Press(Qt::Key_Space);
  // From the file button back past the description to the amount, where Enter sends the form.
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  Press(Qt::Key_Return);

  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Monto inválido")});
  // Fatal, because the form is dereferenced next and a deleted one would crash the test.
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible()) << "the same form, back after the error";
  Activate(expense);
  EXPECT_EQ(FocusName(), QStringLiteral("expenseAmount")) << "at the field to correct";
  EXPECT_EQ(testing::Child<QLineEdit>(expense, "expenseAmount")->text(), QStringLiteral("35,00"));
  EXPECT_EQ(testing::Child<QPlainTextEdit>(expense, "expenseDescription")->toPlainText(),
            QStringLiteral("Luz de enero"));
  EXPECT_EQ(testing::Child<QLabel>(expense, "expenseCategory")->text(), QStringLiteral("Servicios Básicos"));
  EXPECT_EQ(testing::Child<QLabel>(expense, "expenseAttachment")->text(), QStringLiteral("factura-luz.pdf"));
  Screen(expense, "keyboard_expense_refused");
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");

  Retype(QStringLiteral("35.00"));
  Press(Qt::Key_Return);
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Gasto registrado correctamente"));
  // The stored file name carries the id of the transaction, which is known only after saving: id 7
  // gives "tx-7-factura-luz.pdf".
  const std::string id = Scalar("SELECT id FROM transactions");
  EXPECT_EQ(Scalar("SELECT concat_ws('|', amount, description, attachment_path) FROM transactions"),
            "35.00|Luz de enero|tx-" + id + "-factura-luz.pdf");
}

// Opens the same form twice, once left untouched and once with an amount typed, to show that the
// question depends on there being something to lose.
TEST_F(KeyboardFormsTest, EscapeAsksBeforeDiscardingATypedExpense) {
  InsertAccount("Banco Pichincha");
  LoginAs("dueno", "Admin");

  FormDialog* untouched = OpenExpense();
  ASSERT_NE(untouched, nullptr);
  QPointer<FormDialog> first = untouched;
  Press(Qt::Key_Escape);
  // choice_buttons grows with each question asked, so an empty list means that Escape closed the
  // form without one.
  EXPECT_TRUE(presenter_->choice_buttons.empty()) << "nothing typed, nothing to ask";
  EXPECT_TRUE(first.isNull() || !first->isVisible());

  FormDialog* typed = OpenExpense();
  ASSERT_NE(typed, nullptr);
  QPointer<FormDialog> second = typed;
  Press(Qt::Key_Tab);
  Press(Qt::Key_Tab);
  Next(QStringLiteral("12.00"));
  // Answers are used in order: the first Escape gets false and keeps the form, the second gets
  // true and discards it.
  presenter_->answers = {false, true};
  Press(Qt::Key_Escape);
  ASSERT_EQ(presenter_->choice_buttons.size(), 1u);
  EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Descartar Datos"));
  // The default is the answer that loses nothing, so an Enter given without reading keeps the
  // typed data.
  EXPECT_EQ(presenter_->seen.back().default_answer, QStringLiteral("Seguir Editando"));
  ASSERT_FALSE(second.isNull());
  EXPECT_TRUE(second->isVisible()) << "kept editing";
  EXPECT_EQ(testing::Child<QLineEdit>(typed, "expenseAmount")->text(), QStringLiteral("12.00"));
  Press(Qt::Key_Escape);
  EXPECT_TRUE(second.isNull() || !second->isVisible()) << "discarded on the second answer";
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
}

TEST_F(KeyboardFormsTest, TabReachesEveryControlOfTheCategoryPickerAndEnterPressesTheFocusedSelect) {
  // Three categories give the first, middle and last rows different buttons, which the checks of
  // order and choice need.
  for (const char* name : {"Ventas Mostrador", "Ventas Online", "Servicios Técnicos"}) InsertCategory(name, "Ingreso");
  LoginAs("cajera", "Cajero");
  std::string chosen;
  components::category::NewCategorySearchDialog(ui_.mainWindow, loggers_.error, ui_.services.CatService,
                                                [&](const domain::Category& category) { chosen = category.Name; })
      ->Show();
  auto* picker = OpenDialog<PickerDialog>("categorySearchDialog");
  ASSERT_NE(picker, nullptr);
  QTableWidget* rows = picker->Rows();
  // The rows are filled in after the picker opens; a round of Tab before that would miss their
  // buttons.
  ASSERT_TRUE(WaitUntil([&] { return rows->rowCount() >= 3; }));
  EXPECT_EQ(Focus(), picker->SearchEntry());

  const std::vector<QWidget*> stops = TabRound();
  EXPECT_TRUE(Reaches(stops, picker->SearchEntry()));
  EXPECT_TRUE(Reaches(stops, rows)) << "the rows";
  // Column 2 holds a button in each row, and Tab must stop at every one of them, not only at the
  // table.
  for (int row = 0; row < rows->rowCount(); ++row) {
    EXPECT_TRUE(Reaches(stops, rows->cellWidget(row, 2))) << "\"Seleccionar\" of row " << row;
  }
  QPushButton* close = nullptr;
  for (auto* button : picker->findChildren<QPushButton*>()) {
    if (button->text() == QStringLiteral("Cerrar")) close = button;
  }
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(Reaches(stops, close));
  // In the order they are seen: the rows, their buttons top to bottom, then "Cerrar".
  const auto at = [&](const QWidget* widget) { return std::find(stops.begin(), stops.end(), widget) - stops.begin(); };
  // The round began in the search entry, so its index is 0. A widget that was not reached gets the
  // length of the list, so a missing one on the left of a comparison fails it.
  EXPECT_LT(at(picker->SearchEntry()), at(rows));
  EXPECT_LT(at(rows), at(rows->cellWidget(0, 2)));
  EXPECT_LT(at(rows->cellWidget(rows->rowCount() - 1, 2)), at(close));

  // The second row is used, so an Enter that pressed the first button, or chose the first row,
  // would give another name.
  ASSERT_TRUE(TabTo(rows->cellWidget(1, 2)));
  Screen(picker, "keyboard_category_picker_select");
  // Read before choosing, because the picker and its cells may be gone afterwards.
  const std::string second = rows->item(1, 0)->text().toStdString();
  QPointer<PickerDialog> open = picker;
  Press(Qt::Key_Return);
  EXPECT_EQ(chosen, second) << "Enter presses the focused \"Seleccionar\"";
  EXPECT_TRUE(open.isNull() || !open->isVisible());
}

TEST_F(KeyboardFormsTest, TheSaleDetailIsReachedByTabAndAnItemLineIsRemovedWithKeys) {
  const std::int64_t account = InsertAccount("Caja Principal");
  LoginAs("cajera", "Cajero");
  auto* sale = OpenSaleEntry(account);
  ASSERT_NE(sale, nullptr);
  auto* items = sale->Items();
  // The lines are added directly through the list, as this test is about reaching and removing
  // them; entering one by keys has its own test.
  for (const char* description : {"Almuerzo", "Postre", "Café"}) {
    domain::TransactionItem line;
    line.Description = description;
    line.Quantity = 1;
    line.UnitPrice = 2.5;
    line.Subtotal = line.UnitPrice;
    items->AddItem(line);
  }
  // The focus has to be inside the tabbed pages, since that is where Ctrl+Tab turns the page.
  ASSERT_TRUE(TabTo(sale->CategoryButton()));
  Press(Qt::Key_Tab, Qt::ControlModifier);  // to "Detalle"
  ASSERT_TRUE(TabTo(items->AddButton())) << "\"Agregar Ítem\"";
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Focus(), items->Rows()) << "the lines, right above it";
  EXPECT_TRUE(ShowsRing(items->Rows()));
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), items->AddButton());
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), sale->SaveButton());
  // Starts from the save button and ends on it again, which the two Shift+Tabs below count on:
  // save button, add button, lines.
  const std::vector<QWidget*> stops = TabRound();
  EXPECT_TRUE(Reaches(stops, items->Rows()) && Reaches(stops, items->AddButton())) << "a whole round of Tab";

  Press(Qt::Key_Tab, Qt::ShiftModifier);
  Press(Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_EQ(Focus(), items->Rows());
  Press(Qt::Key_Down);
  // The first line, index 0, was current, so one Down reaches "Postre".
  EXPECT_EQ(items->Rows()->Current(), 1) << "the arrows move the current line";
  Screen(sale, "keyboard_sale_detail_current_line");
  Press(Qt::Key_Delete);
  std::vector<std::string> left;
  for (const auto& line : items->Items()) left.push_back(line.Description);
  EXPECT_EQ(left, (std::vector<std::string>{"Almuerzo", "Café"})) << "Supr removes the current line";
  // After index 1 is removed, the same index belongs to "Café", so pressing the key again goes on
  // with the line that moved up.
  EXPECT_EQ(items->Rows()->Current(), 1) << "the next line is the current one";
  EXPECT_EQ(Focus(), items->Rows());
  EXPECT_TRUE(ShowsRing(items->Rows()));
  // The first press removes "Café", the last line, so the current line must step back to
  // "Almuerzo" for the second press to remove anything.
  Press(Qt::Key_Delete);
  Press(Qt::Key_Delete);
  EXPECT_TRUE(items->Items().empty());
  EXPECT_TRUE(ShowsRing(items->Rows())) << "an empty list still shows where the focus is";
  Press(Qt::Key_Tab);
  EXPECT_EQ(Focus(), items->AddButton());
}

// Whether `after` is read after `before`: on the same line and to its right, or on a lower line.
bool ReadsAfter(const QWidget* before, const QWidget* after) {
  const QRect a(before->mapToGlobal(QPoint(0, 0)), before->size());
  const QRect b(after->mapToGlobal(QPoint(0, 0)), after->size());
  // Widgets in one row can differ in height and top edge, so they share a line when the vertical
  // centre of either falls within the other. With one from 10 to 39 and the other centred on 35,
  // left edges decide; centred on 50 and not enclosing the first one's centre, the second is read
  // later wherever it stands.
  const bool same_line = (b.center().y() >= a.top() && b.center().y() <= a.bottom()) ||
                         (a.center().y() >= b.top() && a.center().y() <= b.bottom());
  return same_line ? b.left() > a.left() : b.center().y() > a.center().y();
}

// The Tab stops inside `area`, from the first one after a stop outside it, or from the stop
// read first when the round never leaves it.
std::vector<QWidget*> StopsInside(const QWidget* area, std::vector<QWidget*> round) {
  // A widget is not its own ancestor, so the area itself never counts as one of its stops.
  const auto inside = [area](const QWidget* stop) { return area->isAncestorOf(stop); };
  const auto entry = std::find_if(round.begin(), round.end(), [&](QWidget* stop) { return !inside(stop); });
  if (entry == round.end()) {
    // With no stop outside, the round has no natural beginning, so it is turned to start at the
    // stop that is read before the others.
    std::rotate(round.begin(), std::min_element(round.begin(), round.end(), [](QWidget* a, QWidget* b) {
                  return ReadsAfter(a, b);
                }), round.end());
  } else {
    // The round may have begun in the middle of the area. With i inside and o outside, i1 i2 o i3
    // is turned into i3 i1 i2 o, which joins the run that the start had cut in two. The list is a
    // copy, so the caller's order stays as it was.
    std::rotate(round.begin(), std::find_if(entry, round.end(), inside), round.end());
    std::rotate(round.begin(), std::find_if(round.begin(), round.end(), inside), round.end());
  }
  std::vector<QWidget*> stops;
  for (auto stop = round.begin(); stop != round.end() && inside(*stop); ++stop) stops.push_back(*stop);
  // The run collected ends at the first stop outside. In i1 o i2 o it holds one stop while two lie
  // inside, and the difference shows that Tab leaves the area and comes back.
  EXPECT_EQ(stops.size(), static_cast<std::size_t>(std::count_if(round.begin(), round.end(), inside)))
      << "Tab goes through " << area->objectName().toStdString() << " in one run";
  return stops;
}

// Every step of the invoicing configuration in `area`: Tab and Shift+Tab go round the step's
// fields, its step bar below them and the buttons under it in the order they are read, and each
// stop shows its ring.
void KeyboardFormsTest::ExpectTabFollowsTheScreenInEveryStep(QWidget* area, const char* screen) {
  auto* tabs = area->findChild<QTabWidget*>(QStringLiteral("sriConfigTabs"));
  ASSERT_NE(tabs, nullptr);
  for (int step = 0; step < tabs->count(); ++step) {
    SCOPED_TRACE(tabs->tabText(step).toStdString());
    // Each step is chosen from the bar with the arrow key, as a person would. The bar then holds
    // the focus, so both rounds below start from the same stop.
    ASSERT_TRUE(TabTo(tabs->tabBar()));
    while (tabs->currentIndex() < step) Press(Qt::Key_Right);
    ASSERT_EQ(tabs->currentIndex(), step);
    const std::vector<QWidget*> forward = TabRound();
    const std::vector<QWidget*> backward = TabRound(true);
    const std::vector<QWidget*> stops = StopsInside(area, forward);
    // Fails for an empty round as well, which is what TabRound returns when it did not get back to
    // its start.
    ASSERT_GE(stops.size(), 3u);
    for (std::size_t i = 1; i < stops.size(); ++i) {
      EXPECT_TRUE(ReadsAfter(stops[i - 1], stops[i])) << Described(stops[i - 1]) << " then " << Described(stops[i]);
    }
    EXPECT_TRUE(Reaches(stops, tabs->tabBar()));
    // Fatal, because the comparison below uses the length of both lists as if they were one.
    ASSERT_EQ(backward.size(), forward.size()) << "Shift+Tab stops where Tab does";
    for (std::size_t i = 0; i < forward.size(); ++i) {
      const auto at = std::find(backward.begin(), backward.end(), forward[i]);
      ASSERT_NE(at, backward.end()) << Described(forward[i]);
      // The stop after a widget on the way back must be the one before it on the way forward. For
      // A B C forward and A C B backward, B is at 2 going back, and (2 + 1) % 3 gives A, which
      // also precedes B going forward. Adding the size before taking away 1 keeps the unsigned
      // index from wrapping below zero at i = 0.
      const std::size_t previous = (static_cast<std::size_t>(at - backward.begin()) + 1) % backward.size();
      EXPECT_EQ(backward[previous], forward[(i + forward.size() - 1) % forward.size()])
          << "Shift+Tab from " << Described(forward[i]);
    }
    // Pictures count the steps from 1, as in "keyboard_first_run_step_1".
    Screen(area->window(), QStringLiteral("%1_step_%2").arg(QString::fromUtf8(screen)).arg(step + 1).toUtf8().constData());
  }
}

TEST_F(KeyboardFormsTest, TabInTheFirstRunConfigurationFollowsTheScreenInEveryStep) {
  // Must be set before the login, which starts the prompt; with no delay the dialog opens without
  // holding up the test.
  ui_.firstRunPromptDelay = std::chrono::milliseconds(0);
  LoginAs("dueno", "Admin");
  QDialog* first_run = OpenDialog("firstRunConfiguration");
  ASSERT_NE(first_run, nullptr);
  ASSERT_EQ(FocusName(), QStringLiteral("rucEntry"));
  ExpectTabFollowsTheScreenInEveryStep(first_run, "keyboard_first_run");
}

TEST_F(KeyboardFormsTest, TabInTheInvoicingConfigurationViewFollowsTheScreenInEveryStep) {
  LoginAs("dueno", "Admin");
  ShowView(QStringLiteral("Configuración SRI"));
  QWidget* view = ui_.viewCache[QStringLiteral("Configuración SRI")];
  ASSERT_NE(view, nullptr);
  Activate(ui_.mainWindow.data());
  // The view is part of the main window, so the focus is first put on the tab bar inside it. The
  // rounds also pass through stops outside the view, which StopsInside cuts away.
  view->findChild<QTabBar*>()->setFocus(Qt::TabFocusReason);
  ExpectTabFollowsTheScreenInEveryStep(view, "keyboard_sri_config");
}

TEST_F(KeyboardFormsTest, EveryTabStopOfTheFinancialSummaryShowsItsRing) {
  InsertAccount("Caja Principal");
  LoginAs("dueno", "Admin");
  Activate(ui_.mainWindow.data());
  ShowView(QStringLiteral("Resumen Financiero"));
  // Waits for the accounts to be loaded, so that the walk goes over a filled view.
  ASSERT_TRUE(WaitUntil([&] { return ui_.summaryAccountSelect->count() > 0; }));
  ui_.navList->setFocus(Qt::TabFocusReason);
  // The ring of each stop is checked inside TabRound. The two lookups below make sure that the
  // walk really took in the view and the sidebar, and did not pass by being short.
  const std::vector<QWidget*> stops = TabRound();
  EXPECT_TRUE(Reaches(stops, ui_.summaryDateRangeSelect)) << "\"Rango de Tiempo\"";
  EXPECT_TRUE(Reaches(stops, ui_.mainWindow->findChild<QToolButton*>(QStringLiteral("collapseSidebar"))));
}

TEST_F(KeyboardFormsTest, TabInCrearTransaccionFollowsTheScreen) {
  const std::int64_t account = InsertAccount("Caja Principal");
  LoginAs("cajera", "Cajero");
  auto* sale = OpenSaleEntry(account);
  ASSERT_NE(sale, nullptr);
  auto* tabs = testing::Child<QTabWidget>(sale, "saleTabs");
  // The expected list begins with the tab bar, so the walk has to begin there for the positions to
  // match.
  ASSERT_TRUE(TabTo(tabs->tabBar()));
  std::vector<QWidget*> expected = {tabs->tabBar(),
                                    testing::Child<QToolButton>(sale, "saleCustomerButton"),
                                    sale->DateEntry()->Entry(),
                                    sale->DateEntry()->findChild<QToolButton*>(),
                                    sale->CategoryButton(),
                                    testing::Child<QToolButton>(sale, "saleAttachmentButton")};
  const std::vector<QWidget*> round = TabRound();
  // Stops after the expected ones are allowed and are not compared; the size is checked first so
  // that round[stop] stays within the list.
  ASSERT_GE(round.size(), expected.size());
  for (std::size_t stop = 0; stop < expected.size(); ++stop) {
    // Compares descriptions and not pointers, so a failure names both widgets. Two widgets with
    // the same class, name and text would count as equal here.
    EXPECT_EQ(Described(round[stop]), Described(expected[stop])) << "stop " << stop;
  }
}

}  // namespace
}  // namespace sorlen::ui
