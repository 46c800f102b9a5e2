/*
 * Drives the expense form from the "Gasto" button or the edit call down to the database, and
 * checks the month arithmetic behind recurring rules on its own. A test fills the widgets, presses
 * the confirm button and compares the messages the presenter kept with the rows read by SQL and,
 * for some failures, with the log. Category and file choices mostly come from fakes, whose answers
 * have to be set before the matching button is clicked. The form needs a logged-in user and a
 * selected account, so OpenTransactions comes before PressExpense. The presenter's messages pile
 * up, so a test clears them before a step it wants to judge alone.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "application/service/recurring_transaction_service_interface.h"
#include "application/service/transaction_service.h"
#include "support/screenshots.h"
#include "support/unwritable_folder.h"
#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/picker_dialog.h"
#include "ui/components/transaction/expense_dialog.h"
#include "ui/components/transaction/month_arithmetic.h"
#include "ui/desktop_fixture.h"
#include "ui/ledger_dialogs.h"
#include "ui/theme_screens.h"

namespace sorlen::ui {
namespace {

using components::FormDialog;
using components::LatinDateEntry;
using testing::Child;
using testing::WaitUntil;

// Takes only dates that exist in the calendar, since the result of FromYmd is dereferenced at
// once.
base::Date D(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }
// Day first, as in 31/01/2025, which is the form the date entry reads.
QString Latin(base::Date date) { return QString::fromStdString(date.ToLatin()); }

// Days that the next month lacks are counted on into the month after it. From 31 January 2025 the
// target is day 31 of a February with 28 days, so 3 days are left over and the result is 3 March;
// in 2024 February has 29 days, which leaves 2 March. The weekly choice adds 7 days, so 29
// December gives 5 January.
TEST(MonthArithmeticTest, AMonthKeepsTheDayAndCarriesWhatTheMonthLacks) {
  struct Case {
    base::Date from;
    const char* choice;
    base::Date want;
  };
  const Case cases[] = {
      {D(2025, 1, 31), "Mensual", D(2025, 3, 3)},   // 31 February is 3 March
      {D(2024, 1, 31), "Mensual", D(2024, 3, 2)},   // leap year
      {D(2024, 2, 29), "Mensual", D(2024, 3, 29)},  // leap day itself
      {D(2025, 1, 29), "Mensual", D(2025, 3, 1)},   // 29 February of a common year
      {D(2024, 1, 29), "Mensual", D(2024, 2, 29)},
      {D(2025, 12, 31), "Mensual", D(2026, 1, 31)},  // into the next year
      {D(2025, 3, 31), "Mensual", D(2025, 5, 1)},
      {D(2025, 1, 15), "Mensual", D(2025, 2, 15)},
      {D(2025, 3, 10), "Semanal", D(2025, 3, 17)},
      {D(2025, 12, 29), "Semanal", D(2026, 1, 5)},
  };
  for (const Case& c : cases) {
    const QString choice = QString::fromUtf8(c.choice);
    EXPECT_EQ(components::transaction::FirstRunAfter(c.from, choice), c.want) << c.from.ToLatin() << " " << c.choice;
    // The stored interval comes from the same choice text as the date, so both functions have to
    // know the same words. The tests below read WEEKLY and MONTHLY back from
    // recurring_transactions.
    EXPECT_EQ(components::transaction::IntervalOfChoice(choice), choice == "Semanal" ? "WEEKLY" : "MONTHLY");
  }
}

// What a test types into the expense form.
struct ExpenseInput {
  // Left empty, it overwrites the date of today that the form opens with, so a test that wants a
  // valid expense has to give a date.
  QString date = {};
  QString amount = {};
  // The fields from here on default to values the form accepts, so a case names only what it wants
  // to break.
  bool pick_category = true;
  QString description = QStringLiteral("Luz eléctrica");
  bool recurring = false;
  QString frequency = QStringLiteral("Mensual");
  // With no value the file button is not clicked at all and the form keeps the attachment it had.
  std::optional<QString> file = std::nullopt;
};

class ExpenseDialogTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    testing::UseProgramTheme();
    // The answer carries the ID of the row inserted for this test, so the expense refers to a
    // category that exists. Its name is what the form's label shows.
    picker_.answer = domain::Category{};
    picker_.answer->ID = category_;
    picker_.answer->Name = "Servicios";
    picker_.answer->Type = "Egreso";
    // Set here, before a test logs in and opens the main window. The test of the shell's own
    // picker sets it back to null, also before logging in.
    ui_.pickCategory = picker_.Picker();
  }

  void OpenTransactions(const std::string& user, const std::string& role) {
    LoginAs(user, role);
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    // The view loads its account and its list some time after the click. Later steps count on
    // account_ being the selected one, because the expense is booked on it.
    ASSERT_TRUE(WaitUntil([&] { return ui_.selectedAccountID == account_ && ui_.transactions.has_value(); }));
  }

  FormDialog* PressExpense() {
    auto* button = ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("expenseButton"));
    // EXPECT with an explicit return, because ASSERT works only in functions that return void. The
    // caller then stops at its own check for null.
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return nullptr;
    button->click();
    return presenter_->OpenDialog<FormDialog>(QStringLiteral("expenseDialog"));
  }

  void Fill(FormDialog* dialog, const ExpenseInput& input) {
    Child<LatinDateEntry>(dialog, "expenseDate")->Entry()->setText(input.date);
    Child<QLineEdit>(dialog, "expenseAmount")->setText(input.amount);
    Child<QPlainTextEdit>(dialog, "expenseDescription")->setPlainText(input.description);
    // The fake picker answers this click with the category from SetUp. Skipped, the form stays
    // without a category, which is how the tests provoke that message.
    if (input.pick_category) Child<QToolButton>(dialog, "expenseCategoryButton")->click();
    if (input.file) {
      // The answer has to be in place before the click, since the click is what asks for the file.
      files_->open_answer = input.file;
      Child<QToolButton>(dialog, "expenseFileButton")->click();
    }
    // The frequency is set even when the box is off, in which case the combo box is hidden. The
    // box alone decides whether a rule is asked for.
    Child<QCheckBox>(dialog, "expenseRecurring")->setChecked(input.recurring);
    Child<QComboBox>(dialog, "expenseFrequency")->setCurrentText(input.frequency);
  }

  // Enters one expense through the "Gasto" button; the presenter keeps what was shown.
  void EnterExpense(const ExpenseInput& input) {
    FormDialog* dialog = PressExpense();
    ASSERT_NE(dialog, nullptr);
    Fill(dialog, input);
    dialog->ConfirmButton()->click();
  }

  FormDialog* OpenEdit(std::int64_t id) {
    ui_.openExpenseEdit(id);
    FormDialog* dialog = nullptr;
    // The edit form may open some time after the call, so its dialog is waited for, unlike in
    // PressExpense. If it never shows, the result is null and the caller's ASSERT reports it.
    WaitUntil([&] { return (dialog = presenter_->OpenDialog<FormDialog>(QStringLiteral("expenseEditDialog"))); });
    return dialog;
  }

  // Title and text of every message in order. Tests compare the whole list, so an extra message
  // fails them just as a missing one does.
  std::vector<QString> Seen() {
    std::vector<QString> seen;
    for (const auto& s : presenter_->seen) seen.push_back(s.title + QStringLiteral(": ") + s.text);
    return seen;
  }

  std::string LogText() {
    std::string text;
    // The files come in no fixed order, so search the result for a single text and not for the
    // order of entries from different files.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "logs")) {
      text += testing::ReadText(entry.path());
    }
    return text;
  }

  // These initialisers run after the base class has connected to the database and before SetUp,
  // which already needs category_.
  std::int64_t account_ = InsertAccount("Banco Pichincha");
  std::int64_t category_ = InsertCategory("Servicios", "Egreso");
  testing::FakeCategoryPicker picker_;
  testing::ScopedFilePrompts files_;
};

TEST_F(ExpenseDialogTest, AnExpenseIsEnteredAndEditedWithItsAttachmentAndAMonthlyRule) {
  OpenTransactions("dueno", "Admin");
  const auto invoice = dir_.Path() / "factura-luz.pdf";
  testing::WriteText(invoice, "%PDF-1.4 factura");
  FormDialog* dialog = PressExpense();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Registrar Gasto"));
  EXPECT_EQ(dialog->size(), QSize(500, 500));
  // An untouched new form is dated today and has neither category nor attachment. These checks
  // have to come before Fill overwrites the fields.
  EXPECT_EQ(Child<LatinDateEntry>(dialog, "expenseDate")->Date(), base::Date::Today());
  EXPECT_EQ(Child<QLabel>(dialog, "expenseCategory")->text(), QStringLiteral("Seleccione Categoría"));
  EXPECT_EQ(Child<QLabel>(dialog, "expenseAttachment")->text(), QStringLiteral("Ninguno"));
  auto* frequency = Child<QComboBox>(dialog, "expenseFrequency");
  EXPECT_FALSE(frequency->isVisibleTo(dialog)) << "hidden until the box is ticked";
  // 31 January is chosen so that the monthly rule has to carry days over the end of February.
  Fill(dialog, {.date = QStringLiteral("31/01/2025"),
                .amount = QStringLiteral("45.50"),
                .recurring = true,
                .file = QString::fromStdString(invoice.string())});
  EXPECT_TRUE(frequency->isVisibleTo(dialog));
  EXPECT_EQ(Child<QLabel>(dialog, "expenseCategory")->text(), QStringLiteral("Servicios"));
  EXPECT_EQ(Child<QLabel>(dialog, "expenseAttachment")->text(), QStringLiteral("factura-luz.pdf"));
  // The fake notes the type it was asked for at each request. One entry means that the button
  // asked once.
  EXPECT_EQ(picker_.types, (std::vector<std::optional<std::string>>{"Egreso"})) << "expense categories only";
  EXPECT_TRUE(testing::SaveScreenInBothThemes(dialog, QStringLiteral("expense_dialog")));
  dialog->ConfirmButton()->click();

  EXPECT_EQ(Seen(), (std::vector<QString>{QStringLiteral("Éxito: Gasto registrado correctamente")}));
  const std::string id = Scalar("SELECT id FROM transactions");
  // concat_ws drops nulls instead of leaving a gap, so the two columns that may be null are turned
  // into t or f first. The whole amount goes to subtotal_0, with nothing taxed. No WHERE is needed
  // while the table holds one row.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', description, amount, transaction_date, account_id, subtotal_0, "
                   "subtotal_15, tax_amount, attachment_path, tax_payer_id IS NULL, payment_method_code IS NULL "
                   "OR payment_method_code = '') FROM transactions"),
            "Luz eléctrica|45.50|2025-01-31|" + S(account_) + "|45.50|0.00|0.00|tx-" + id +
                "-factura-luz.pdf|t|t");
  // string_agg joins all items, so a second one would show up in the text. The cast to float8
  // drops trailing zeros, which is why the price reads 45.5 and the uncast subtotal 45.50.
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws('|', description, quantity::float8, unit_price::float8, tax_rate, "
                   "subtotal, discount), ',') FROM transaction_items"),
            "Luz eléctrica|1|45.5|0|45.50|0.00");
  // The stored name joins the transaction's ID and the file's own name, so equal file names of two
  // expenses do not collide.
  EXPECT_EQ(testing::ReadText(dir_.Path() / "adjuntos" / ("tx-" + id + "-factura-luz.pdf")), "%PDF-1.4 factura");
  // The rule starts on the date of the expense, which is already entered, so the next run lies one
  // month on: 31 February, carried to 3 March.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', description, amount, account_id, category_id, \"interval\", start_date, "
                   "next_run_date, is_active) FROM recurring_transactions"),
            "Luz eléctrica|45.50|" + S(account_) + "|" + S(category_) + "|MONTHLY|2025-01-31|2025-03-03|t");
  EXPECT_TRUE(WaitUntil([&] { return ui_.transactionModel->rowCount() == 1; })) << "the list reloads";

  // The rule produces this expense: the edit opens with the box ticked and creates no second rule.
  presenter_->seen.clear();
  FormDialog* edit = OpenEdit(std::stoll(id));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->windowTitle(), QStringLiteral("Editar Gasto"));
  EXPECT_EQ(edit->ConfirmButton()->text(), QStringLiteral("Guardar Cambios"));
  EXPECT_EQ(Child<LatinDateEntry>(edit, "expenseDate")->Entry()->text(), QStringLiteral("31/01/2025"));
  EXPECT_EQ(Child<QLineEdit>(edit, "expenseAmount")->text(), QStringLiteral("45.50"));
  EXPECT_EQ(Child<QLabel>(edit, "expenseCategory")->text(), QStringLiteral("Servicios"));
  // For a stored attachment the form shows this fixed text and not the file's name; a name appears
  // again once a new file is chosen.
  EXPECT_EQ(Child<QLabel>(edit, "expenseAttachment")->text(), QStringLiteral("Archivo adjunto guardado"));
  EXPECT_TRUE(Child<QCheckBox>(edit, "expenseRecurring")->isChecked());
  EXPECT_TRUE(Child<QComboBox>(edit, "expenseFrequency")->isVisibleTo(edit));
  EXPECT_EQ(Child<QComboBox>(edit, "expenseFrequency")->currentText(), QStringLiteral("Mensual"));
  Child<QLineEdit>(edit, "expenseAmount")->setText(QStringLiteral("50"));
  Child<QPlainTextEdit>(edit, "expenseDescription")->setPlainText(QStringLiteral("Luz eléctrica enero"));
  testing::SaveScreen(edit, QStringLiteral("expense_edit_dialog"));
  edit->ConfirmButton()->click();

  EXPECT_EQ(Seen(), (std::vector<QString>{QStringLiteral("Éxito: Gasto actualizado correctamente")}));
  EXPECT_EQ(Scalar("SELECT concat_ws('|', description, amount, subtotal_0, attachment_path) FROM transactions"),
            "Luz eléctrica enero|50.00|50.00|tx-" + id + "-factura-luz.pdf")
      << "the unchanged attachment stays";
  // The amount is kept in the transaction and in its item, so an edit has to change both. A single
  // entry shows that the item was replaced and not joined by a second one.
  EXPECT_EQ(Scalar("SELECT string_agg(concat_ws('|', description, unit_price::float8, subtotal), ',') "
                   "FROM transaction_items"),
            "Luz eléctrica enero|50|50.00");
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "1");

  // A newly chosen file replaces the stored one.
  const auto receipt = dir_.Path() / "recibo.png";
  testing::WriteText(receipt, "png");
  edit = OpenEdit(std::stoll(id));
  ASSERT_NE(edit, nullptr);
  // Only the file changes in this edit. The column then points to a name built from the same ID
  // and the new file name.
  files_->open_answer = QString::fromStdString(receipt.string());
  Child<QToolButton>(edit, "expenseFileButton")->click();
  EXPECT_EQ(Child<QLabel>(edit, "expenseAttachment")->text(), QStringLiteral("recibo.png"));
  edit->ConfirmButton()->click();
  EXPECT_EQ(Scalar("SELECT attachment_path FROM transactions"), "tx-" + id + "-recibo.png");
}

TEST_F(ExpenseDialogTest, ChecksRunInOrderAndStopAtTheFirstFailure) {
  OpenTransactions("dueno", "Admin");
  const QString today = Latin(base::Date::Today());
  const QString tomorrow = Latin(base::Date::Today().AddDays(1));
  struct Case {
    ExpenseInput input;
    const char* want;
  };
  // Cases with several faults fix the order of the checks: amount, date, future date, category,
  // description. "abc" with everything else missing still gives the amount message, and tomorrow
  // without a category gives the future one. 1e309 is beyond the range of a double, while 1e20
  // fits a double and fails only against the column.
  const Case cases[] = {
      {{.date = today, .amount = "12,50"}, "Monto inválido"},  // a decimal comma is no number
      {{.date = today, .amount = "0"}, "Monto inválido"},
      {{.date = today, .amount = "-3"}, "Monto inválido"},
      {{.date = today, .amount = "nan"}, "Monto inválido"},
      {{.date = today, .amount = " 12.50"}, "Monto inválido"},
      // What the amount column cannot hold, or holds as 0.00, is no amount either.
      {{.date = today, .amount = "1e309"}, "Monto inválido"},
      {{.date = today, .amount = "1e20"}, "Monto inválido"},
      {{.date = today, .amount = "0.004"}, "Monto inválido"},
      {{.date = "", .amount = "abc", .pick_category = false, .description = ""}, "Monto inválido"},
      {{.date = "", .amount = "12.50", .pick_category = false}, "Fecha inválida"},
      {{.date = "32/01/2025", .amount = "12.50"}, "Fecha inválida"},
      {{.date = tomorrow, .amount = "12.50", .pick_category = false}, "No puede registrar gastos en el futuro"},
      {{.date = today, .amount = "12.50", .pick_category = false, .description = ""}, "Seleccione una categoría"},
      {{.date = today, .amount = "12.50", .description = ""}, "Ingrese una descripción"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    // Without this the errors of earlier cases would still be in the list and the comparison with
    // a single message would fail.
    presenter_->seen.clear();
    EnterExpense(c.input);
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.want)});
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");

  // Today passes, a description of blanks goes to the service as typed, 12.50 is 12.5.
  presenter_->seen.clear();
  EnterExpense({.date = today, .amount = "12.50", .description = "   "});
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(presenter_->Errors().empty()) << presenter_->Errors().front().toStdString();
  // The brackets make the three blanks visible in the comparison and show that they were not
  // trimmed.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', '[' || description || ']', amount::float8, transaction_date) "
                   "FROM transactions"),
            "[   ]|12.5|" + base::Date::Today().ToIso());
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");

  // The edit checks the same way, with its own future-date message, and leaves the description
  // to the service.
  const std::int64_t id = std::stoll(Scalar("SELECT id FROM transactions"));
  struct EditCase {
    QString date;
    QString amount;
    QString description;
    std::string want_prefix;
  };
  // An empty description passes the form's own checks here and is refused by the service, whose
  // reason follows the prefix. For that case only the start of the message is compared.
  const EditCase edits[] = {
      {today, "0.00", "Luz", "Monto inválido"},
      {today, "1e309", "Luz", "Monto inválido"},
      {tomorrow, "12.50", "Luz", "Fecha no puede ser futura"},
      {"", "12.50", "Luz", "Fecha inválida"},
      {today, "12.50", "", "Error al actualizar gasto: "},
  };
  for (const EditCase& c : edits) {
    SCOPED_TRACE(c.want_prefix);
    presenter_->seen.clear();
    FormDialog* edit = OpenEdit(id);
    ASSERT_NE(edit, nullptr);
    Child<LatinDateEntry>(edit, "expenseDate")->Entry()->setText(c.date);
    Child<QLineEdit>(edit, "expenseAmount")->setText(c.amount);
    Child<QPlainTextEdit>(edit, "expenseDescription")->setPlainText(c.description);
    edit->ConfirmButton()->click();
    // Asserted before front() is read, which needs at least one error.
    ASSERT_EQ(presenter_->Errors().size(), 1u);
    EXPECT_TRUE(presenter_->Errors().front().startsWith(QString::fromStdString(c.want_prefix)))
        << presenter_->Errors().front().toStdString();
  }
  // None of the refused edits has changed the stored row: amount and blanks are still those of the
  // entry above.
  EXPECT_EQ(Scalar("SELECT amount::float8 || '|' || description FROM transactions"), "12.5|   ");
}

TEST_F(ExpenseDialogTest, ARuleThatCannotBeCreatedIsAWarningNotASuccess) {
  OpenTransactions("dueno", "Admin");
  // Fits an expense, but not a rule: its transactions would add " (Recurrente)" to 490 characters.
  const QString long_text(490, QLatin1Char('x'));
  // The suffix has 13 characters, so the rule's transactions would carry 503. The expense itself
  // keeps to 490 and is accepted, which separates the two outcomes.
  EnterExpense({.date = QStringLiteral("10/03/2025"), .amount = "20", .description = long_text, .recurring = true});
  const std::string refusal(application::service::kRuleDescriptionTooLong);
  // The message states both results in one warning: the expense is saved, the rule is not. A
  // separate success message would make the list longer and fail the comparison.
  EXPECT_EQ(Seen(), (std::vector<QString>{QStringLiteral("Advertencia: Gasto registrado correctamente, pero no se "
                                                         "pudo crear la regla recurrente: ") +
                                          QString::fromStdString(refusal)}));
  // The expense is not rolled back when its rule is refused, so a user who enters it again would
  // have it twice.
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "1") << "the expense stays";
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");
  EXPECT_NE(LogText().find("Error creating recurrence: " + refusal), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return ui_.transactionModel->rowCount() == 1; })) << "the list still reloads";

  // The edit creates a rule for an expense that no rule produces, and warns the same way.
  presenter_->seen.clear();
  FormDialog* edit = OpenEdit(std::stoll(Scalar("SELECT id FROM transactions")));
  ASSERT_NE(edit, nullptr);
  // The box reflects whether a rule produces this expense. The refused one left no rule behind, so
  // it opens unticked.
  EXPECT_FALSE(Child<QCheckBox>(edit, "expenseRecurring")->isChecked());
  Child<QCheckBox>(edit, "expenseRecurring")->setChecked(true);
  Child<QComboBox>(edit, "expenseFrequency")->setCurrentText(QStringLiteral("Semanal"));
  edit->ConfirmButton()->click();
  EXPECT_EQ(Seen(), (std::vector<QString>{QStringLiteral("Advertencia: Gasto actualizado correctamente, pero no se "
                                                         "pudo crear la regla recurrente: ") +
                                          QString::fromStdString(refusal)}));

  // With a description that fits, the weekly rule starts 7 days after the expense.
  presenter_->seen.clear();
  edit = OpenEdit(std::stoll(Scalar("SELECT id FROM transactions")));
  ASSERT_NE(edit, nullptr);
  // The same save stores the shorter text and creates the rule from it. The box has to be ticked
  // again, because the previous attempt created no rule.
  Child<QPlainTextEdit>(edit, "expenseDescription")->setPlainText(QStringLiteral("Limpieza"));
  Child<QCheckBox>(edit, "expenseRecurring")->setChecked(true);
  Child<QComboBox>(edit, "expenseFrequency")->setCurrentText(QStringLiteral("Semanal"));
  edit->ConfirmButton()->click();
  EXPECT_EQ(Seen(), (std::vector<QString>{QStringLiteral("Éxito: Gasto actualizado correctamente")}));
  EXPECT_EQ(Scalar("SELECT concat_ws('|', description, \"interval\", start_date, next_run_date) "
                   "FROM recurring_transactions"),
            "Limpieza|WEEKLY|2025-03-10|2025-03-17");
}

// Stored while its attachment could not be put in place: saved, with the warning of what is
// missing, for the entry and for an edit.
TEST_F(ExpenseDialogTest, AnExpenseStoredWithoutItsAttachmentIsShownSavedWithTheWarning) {
  OpenTransactions("dueno", "Admin");
  const auto invoice = dir_.Path() / "factura-luz.pdf";
  testing::WriteText(invoice, "%PDF-1.4 factura");
  // Has to be read before the expense is entered and with no other insert in between, since the
  // blocked folder's name contains this ID. Reading the sequence this way does not use up a
  // number.
  const std::int64_t id = NextTransactionId();
  BlockAttachment(id, "factura-luz.pdf");
  const QString warning = QStringLiteral(
      "Advertencia: La transacción se guardó, pero el adjunto no: no se pudo mover el adjunto a su lugar: el nombre "
      "elegido es una carpeta");

  EnterExpense({.date = QStringLiteral("10/03/2025"), .amount = "20", .file = QString::fromStdString(invoice.string())});
  EXPECT_EQ(Seen(), std::vector<QString>{warning});
  // The ID is compared too: it confirms that the expense took the number the folder was prepared
  // for.
  EXPECT_EQ(Scalar("SELECT concat_ws('|', id, description, amount) FROM transactions"),
            S(id) + "|Luz eléctrica|20.00");
  EXPECT_TRUE(WaitUntil([&] { return ui_.transactionModel->rowCount() == 1; })) << "the list reloads";

  presenter_->seen.clear();
  FormDialog* edit = OpenEdit(id);
  ASSERT_NE(edit, nullptr);
  Child<QLineEdit>(edit, "expenseAmount")->setText(QStringLiteral("25"));
  // The same file name with the same ID leads to the same blocked place, so the edit meets the
  // same failure as the entry.
  files_->open_answer = QString::fromStdString(invoice.string());
  Child<QToolButton>(edit, "expenseFileButton")->click();
  edit->ConfirmButton()->click();
  EXPECT_EQ(Seen(), std::vector<QString>{warning});
  // The new amount is stored although the attachment failed, just as the entry was.
  EXPECT_EQ(Scalar("SELECT amount FROM transactions"), "25.00");
}

// An attachment folder that takes no copy: the person reads the step and what is wrong in
// Spanish, the system's and our own English go to the log, nothing is stored, and the form
// comes back with what was typed.
TEST_F(ExpenseDialogTest, AnAttachmentFolderThatRefusesTheCopyIsSaidInSpanish) {
  OpenTransactions("dueno", "Admin");
  const auto invoice = dir_.Path() / "factura-luz.pdf";
  testing::WriteText(invoice, "%PDF-1.4 factura");
  // The folder has to exist before it can be locked; otherwise the first attachment would be what
  // creates it.
  std::filesystem::create_directories(dir_.Path() / "adjuntos");
  // Lives until the end of the test and, as a local variable, is destroyed before the fixture's
  // temporary folder.
  testing::UnwritableFolder locked(dir_.Path() / "adjuntos");
  if (!locked.Holds()) GTEST_SKIP() << "the system lets no folder refuse writes here";

  // Opened and filled step by step instead of through EnterExpense, because the same dialog is
  // examined again after the failure.
  FormDialog* dialog = PressExpense();
  ASSERT_NE(dialog, nullptr);
  Fill(dialog, {.date = QStringLiteral("10/03/2025"), .amount = "20", .file = QString::fromStdString(invoice.string())});
  dialog->ConfirmButton()->click();

  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  const QString shown = presenter_->Errors().front();
  EXPECT_EQ(shown, QStringLiteral("Error guardando gasto: la carpeta de adjuntos no admite escritura: no tiene permiso "
                                  "para usar esa ubicación"));
  // Words from the English error texts. None may reach the user, whichever part of the chain they
  // come from.
  for (const char* word : {"failed", "staged", "attachment", "Operation", "permitted", "Permission"}) {
    EXPECT_FALSE(shown.contains(QString::fromUtf8(word))) << word;
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
  ASSERT_TRUE(WaitUntil([&] { return dialog->isVisible(); })) << "the form comes back";
  EXPECT_EQ(Child<QLineEdit>(dialog, "expenseAmount")->text(), QStringLiteral("20"));
  EXPECT_EQ(Child<QLabel>(dialog, "expenseAttachment")->text(), QStringLiteral("factura-luz.pdf"));
  // The log is read repeatedly, since the entry may reach the file later than the message reaches
  // the presenter.
  EXPECT_TRUE(WaitUntil([&] { return LogText().find("failed to save attachment") != std::string::npos; }))
      << "the whole chain goes to the log: " << LogText();
}

// The shell's picker is the category search, limited to expense categories.
TEST_F(ExpenseDialogTest, TheShellsCategoryPickerOffersOnlyExpenseCategories) {
  // An income category is added so that the list would show two names if the limit to expenses did
  // not work.
  InsertCategory("Ventas", "Ingreso");
  // With no picker set before the login, the shell supplies its own, which is the one under test
  // here.
  ui_.pickCategory = nullptr;
  OpenTransactions("dueno", "Admin");
  FormDialog* dialog = PressExpense();
  ASSERT_NE(dialog, nullptr);
  Child<QToolButton>(dialog, "expenseCategoryButton")->click();
  components::PickerDialog* picker = nullptr;
  ASSERT_TRUE(testing::WaitUntil([&] {
    // The search dialog is another type than the expense form, so it is looked up by name and then
    // cast. Its rows arrive later than the window, hence the wait for both.
    picker = qobject_cast<components::PickerDialog*>(presenter_->OpenDialog(QStringLiteral("categorySearchDialog")));
    return picker != nullptr && picker->Rows()->rowCount() > 0;
  }));
  QStringList offered;
  for (int row = 0; row < picker->Rows()->rowCount(); ++row) offered << picker->Rows()->item(row, 0)->text();
  EXPECT_EQ(offered, QStringList{QStringLiteral("Servicios")}) << "no income nor system categories";
  // Emits the signal directly with the index of the only row offered, in place of a choice made
  // with the mouse.
  emit picker->rowChosen(0);
  EXPECT_EQ(Child<QLabel>(dialog, "expenseCategory")->text(), QStringLiteral("Servicios"));
}

TEST_F(ExpenseDialogTest, ACajeroNeverReachesExpensesOrRules) {
  // Inserted by SQL, because the tested role may not enter an expense through the service. It
  // gives the edit call below a real target.
  const std::int64_t expense = InsertTransaction(account_, category_, "EGR-202503-0001", "2025-03-10", 20, "Luz");
  OpenTransactions("caja1", "Cajero");
  EXPECT_EQ(ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("expenseButton")), nullptr);
  QStringList tools;
  for (QAction* action : ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"))->actions()) {
    tools << action->text();
  }
  EXPECT_FALSE(tools.contains(QStringLiteral("Recurrentes")));

  // Reached in code all the same, nothing opens.
  ui_.openExpenseEntry();
  ui_.openExpenseEdit(expense);
  ui_.openRecurringRules();
  // That something does not open cannot be waited for as a condition, so the event loop gets a
  // fixed time in which a late dialog would still appear.
  testing::Settle(200);
  EXPECT_TRUE(presenter_->opened.empty());

  // A dialog built for this user anyway hides the recurring choice.
  auto dialog = components::transaction::NewAddExpenseDialog(
      ui_.mainWindow, loggers_.error, ui_.services.TxService, ui_.services.RecurService, picker_.Picker(), {},
      account_, *ui_.currentUser);
  dialog->Show();
  auto* form = presenter_->OpenDialog<FormDialog>(QStringLiteral("expenseDialog"));
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(Child<QCheckBox>(form, "expenseRecurring")->isVisibleTo(form));
  // A hidden box can still be ticked from code. The form is therefore confirmed with a rule
  // requested, and the last check shows that none was stored.
  Child<QCheckBox>(form, "expenseRecurring")->setChecked(true);
  Fill(form, {.date = QStringLiteral("10/03/2025"), .amount = "5", .recurring = true});
  form->ConfirmButton()->click();

  // And the service refuses what the dialogs would have sent.
  const std::string refused(application::service::kExpenseNotAllowed);
  EXPECT_EQ(presenter_->Errors(),
            std::vector<QString>{QStringLiteral("Error guardando gasto: ") + QString::fromStdString(refused)});
  // The fields match the stored expense except for the amount, so the user's role is what is left
  // for the service to refuse.
  domain::Transaction change;
  change.ID = expense;
  change.Amount = 1;
  change.Description = "Luz";
  change.TransactionDate = D(2025, 3, 10);
  change.AccountID = account_;
  change.CategoryID = category_;
  auto updated = ui_.services.TxService->UpdateTransaction(base::Context::Background(), change, *ui_.currentUser);
  ASSERT_FALSE(updated);
  EXPECT_EQ(updated.error().Message(), refused);
  // One row with a sum of 20.00 covers both attempts: the new expense of 5 was not added and the
  // change to 1 was not applied.
  EXPECT_EQ(Scalar("SELECT count(*) || '|' || sum(amount) FROM transactions"), "1|20.00");
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");
}

}  // namespace
}  // namespace sorlen::ui
