/*
 * Drives the account reconciliation dialog inside the running desktop, with accounts and movements
 * stored in a database. The fixture seeds two accounts, logs in, opens the dialog from the
 * transactions view and offers helpers that fill in the form, submit it and read back the listed
 * movements. Results arrive some time after a click, so the tests poll for the expected state
 * before they check labels, the written report or stored rows. An adjustment is followed the whole
 * way, from the difference on screen to the row in the database and a second reconciliation that
 * comes out at zero.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/screenshots.h"
#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/reconciliation_dialog.h"
#include "ui/desktop_fixture.h"
#include "ui/ledger_dialogs.h"
#include "ui/theme_screens.h"

namespace sorlen::ui {
namespace {

using components::FormDialog;
using components::transaction::ReconciliationDialog;
using testing::Child;
using testing::WaitUntil;

class ReconciliationDialogTest : public testing::DesktopTest {
 protected:
  // 100 initial, 50 the day before the period, then +200 on its first day, -30 and -20 on
  // its last: the books start the period at 150 and close it at 300.
  std::int64_t SeededAccount(const std::string& name, const std::string& prefix) {
    // Amounts are stored positive, and the category's type gives them their sign. Both accounts
    // get the same movements, so the prefix is what tells them apart: the report must show A-2 to
    // A-4, but neither A-1, which is before the period, nor B-2, which is the other account's.
    const std::int64_t account = InsertAccount(name, "100");
    InsertTransaction(account, sales_, prefix + "-1", "2025-02-28", 50, "Venta febrero");
    InsertTransaction(account, sales_, prefix + "-2", "2025-03-01", 200, "Venta marzo");
    InsertTransaction(account, services_, prefix + "-3", "2025-03-15", 30, "Internet");
    InsertTransaction(account, services_, prefix + "-4", "2025-03-31", 20, "Agua");
    return account;
  }

  // A fatal failure here keeps the test body from running, so the tests can use dialog_ without
  // checking it for null.
  void SetUp() override {
    testing::UseProgramTheme();
    LoginAs("jefa", "Supervisor");
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    // The dialog is opened only once both accounts and the transactions have loaded; opened
    // sooner, it could find fewer accounts to offer than the tests count on.
    ASSERT_TRUE(WaitUntil([&] { return ui_.accounts.size() == 2 && ui_.transactions.has_value(); }));
    ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("reconcileButton"))->click();
    dialog_ = presenter_->OpenDialog<ReconciliationDialog>(QStringLiteral("reconciliationDialog"));
    ASSERT_NE(dialog_, nullptr);
  }

  // findText matches the whole text and its case, so "banco austro" gives -1, which clears the
  // choice just as an empty name does.
  void Fill(const QString& account, const QString& start, const QString& end, const QString& balance) {
    // A listed name is chosen; any other text leaves no choice.
    dialog_->AccountSelector()->setCurrentIndex(dialog_->AccountSelector()->findText(account));
    // Dates go in as raw text through the inner entry, which lets a case type an impossible date
    // such as 31/02/2025 or leave the field empty.
    dialog_->StartDateEntry()->Entry()->setText(start);
    dialog_->EndingDateEntry()->Entry()->setText(end);
    dialog_->ActualBalanceEntry()->setText(balance);
  }

  // Submits the form and waits for the statement.
  bool Reconcile(const QString& account, const QString& start, const QString& end, const QString& balance) {
    Fill(account, start, end, balance);
    dialog_->SubmitButton()->click();
    // Each case differs from the one before in its closing date or its balance.
    const auto want_end = base::Date::ParseLatin(end.toStdString());
    const auto want_balance = base::Decimal::Parse(balance.toStdString());
    // An earlier statement may still be on display, so the presence of data proves nothing; the
    // closing date and balance must be the ones just submitted. Account and start date are not
    // compared: a call that changed only those would be satisfied by the old statement.
    return WaitUntil([&] {
      const auto& data = dialog_->Data();
      return data && data->EndDate == want_end && data->EndingBalance == want_balance &&
             dialog_->StatementCard()->isVisibleTo(dialog_);
    });
  }

  // Joins the cells of each row in the order shown, so a comparison covers the sorting as well.
  // Each cell must hold an item, because item() returns null for one that was never set.
  std::vector<QString> Rows() {
    std::vector<QString> rows;
    QTableWidget* list = dialog_->Widgets().transactionList;
    for (int row = 0; row < list->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < list->columnCount(); ++column) cells << list->item(row, column)->text();
      rows.push_back(cells.join(QStringLiteral(" | ")));
    }
    return rows;
  }

  // Members are initialised in the order declared, and SeededAccount uses both category IDs, so
  // the categories must stay above the accounts. All of this runs before SetUp, and the rows are
  // therefore stored by the time the login loads the desktop.
  std::int64_t sales_ = InsertCategory("Ventas", "Ingreso");
  std::int64_t services_ = InsertCategory("Servicios", "Egreso");
  std::int64_t higher_ = SeededAccount("Banco Austro", "A");
  std::int64_t lower_ = SeededAccount("Banco Bolivariano", "B");
  // Answers the save dialog with save_answer and records the file name that was proposed, so that
  // no real file dialog stops the test.
  testing::ScopedFilePrompts files_;
  ReconciliationDialog* dialog_ = nullptr;
};

// The checks come at two moments. Account, closing date and balance hold the button back while
// they are being typed; an empty start date leaves it enabled and is refused only on submitting.
TEST_F(ReconciliationDialogTest, TheSubmitButtonWaitsForValidFieldsAndTheAccountMustExist) {
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Reconciliación de Cuenta"));
  EXPECT_EQ(dialog_->size(), QSize(800, 700));
  EXPECT_FALSE(dialog_->StatementCard()->isVisibleTo(dialog_));
  EXPECT_EQ(dialog_->AccountSelector()->count(), 2);
  // No account is chosen for the person: the select asks for one.
  EXPECT_EQ(dialog_->AccountSelector()->currentIndex(), -1);
  EXPECT_EQ(dialog_->AccountSelector()->placeholderText(), QStringLiteral("Seleccione una cuenta"));
  ASSERT_TRUE(testing::WindowExposed(dialog_));
  EXPECT_TRUE(testing::SaveScreen(dialog_, QStringLiteral("reconciliation_dialog_empty")));
  struct Case {
    QString account;
    QString end;
    QString balance;
    bool enabled;
  };
  // The fifth and last rows differ only in the comma, so the thousands separator alone is what
  // disables the button.
  const Case cases[] = {
      {"", "31/03/2025", "300", false},
      {"banco austro", "31/03/2025", "300", false},  // exact name only
      {"Banco Austro", "", "300", false},
      {"Banco Austro", "31/02/2025", "300", false},
      {"Banco Austro", "31/03/2025", "1,250.00", false},  // no thousands separator
      {"Banco Austro", "31/03/2025", "abc", false},
      {"Banco Austro", "31/03/2025", "1250.00", true},
  };
  for (const Case& c : cases) {
    Fill(c.account, QStringLiteral("01/03/2025"), c.end, c.balance);
    EXPECT_EQ(dialog_->SubmitButton()->isEnabled(), c.enabled)
        << c.account.toStdString() << " " << c.end.toStdString() << " " << c.balance.toStdString();
  }

  struct Refusal {
    QString account;
    QString start;
    const char* want;
  };
  const Refusal refusals[] = {
      {"Banco Austro", "", "Ingrese una fecha de inicio y una fecha de cierre válidas (DD/MM/YYYY)"},
  };
  for (const Refusal& r : refusals) {
    presenter_->seen.clear();
    Fill(r.account, r.start, QStringLiteral("31/03/2025"), QStringLiteral("300"));
    // Clicking a disabled button does nothing in Qt, so the message that follows also proves that
    // the button was enabled without a start date.
    dialog_->SubmitButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); })) << r.want;
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(r.want)});
    // A refused form must not leave a statement behind, or the report and the adjustment would
    // have something to work from.
    EXPECT_FALSE(dialog_->Data().has_value());
  }
}

TEST_F(ReconciliationDialogTest, TheDifferenceIsShownForAHigherEqualAndLowerBankBalance) {
  struct Case {
    QString balance;
    QString want_difference;
    bool marked;
  };
  // The difference is the bank's balance less the calculated one: 345.30 - 300 = 45.30 and 287.5 -
  // 300 = -12.50. A negative amount keeps its sign after the dollar sign.
  const Case cases[] = {
      {"345.30", "Diferencia: $45.30", true},
      {"300", "Diferencia: $0.00", false},
      {"287.5", "Diferencia: $-12.50", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.balance.toStdString());
    ASSERT_TRUE(Reconcile("Banco Austro", "01/03/2025", "31/03/2025", c.balance));
    const auto& widgets = dialog_->Widgets();
    EXPECT_EQ(widgets.endingDateLabel->text(), QStringLiteral("Fecha de Cierre: 31/03/2025"));
    EXPECT_EQ(widgets.calculatedBalanceLabel->text(), QStringLiteral("Saldo Calculado: $300.00"));
    EXPECT_EQ(widgets.differenceLabel->text(), c.want_difference);
    EXPECT_EQ(widgets.differenceLabel->autoFillBackground(), c.marked);
    // The red is in the palette in every case, even at zero; whether it is painted depends on
    // autoFillBackground alone, checked just above.
    EXPECT_EQ(widgets.differenceLabel->palette().color(QPalette::Window), QColor(255, 0, 0, 60));
    // With no difference there is nothing to adjust, so the button follows the same condition as
    // the marking.
    EXPECT_EQ(widgets.adjustmentButton->isEnabled(), c.marked);
    // Both bounds count; the day before the start only opens the balance.
    EXPECT_EQ(Rows(), (std::vector<QString>{"31/03/2025 | Servicios | Egreso | $20.00",
                                            "15/03/2025 | Servicios | Egreso | $30.00",
                                            "01/03/2025 | Ventas | Ingreso | $200.00"}));
    if (c.balance == "345.30") {
      EXPECT_TRUE(testing::SaveScreenInBothThemes(dialog_, QStringLiteral("reconciliation_dialog")));
    }
  }

  // A closing date before the start is an empty period at the starting balance.
  ASSERT_TRUE(Reconcile("Banco Austro", "01/03/2025", "28/02/2025", "150"));
  // The 100 initial and the 50 of 28/02 make 150. March stays out of the balance as well as out of
  // the list, though it lies after the closing date.
  EXPECT_EQ(dialog_->Widgets().calculatedBalanceLabel->text(), QStringLiteral("Saldo Calculado: $150.00"));
  EXPECT_TRUE(Rows().empty());

  // Finishing drops the statement and empties the account and the balance. The closing date goes
  // back to today, while the start date is kept as typed.
  dialog_->findChild<QPushButton*>(QStringLiteral("finishReconciliation"))->click();
  EXPECT_FALSE(dialog_->StatementCard()->isVisibleTo(dialog_));
  EXPECT_FALSE(dialog_->Data().has_value());
  EXPECT_TRUE(dialog_->AccountSelector()->currentText().isEmpty());
  EXPECT_TRUE(dialog_->ActualBalanceEntry()->text().isEmpty());
  EXPECT_EQ(dialog_->EndingDateEntry()->Date(), base::Date::Today());
  EXPECT_EQ(dialog_->StartDateEntry()->Entry()->text(), QStringLiteral("01/03/2025"));
}

TEST_F(ReconciliationDialogTest, TheStatementIsWrittenWhereThePersonChooses) {
  ASSERT_TRUE(Reconcile("Banco Austro", "01/03/2025", "31/03/2025", "345.30"));
  const auto pdf = dir_.Path() / "estado.pdf";
  // The answer has to be in place before the click, because the file dialog is asked for during
  // it; the proposed name is checked right after, without waiting.
  files_->save_answer = QString::fromStdString(pdf.string());
  dialog_->findChild<QPushButton*>(QStringLiteral("statementReport"))->click();
  // The name is built from the closing date, 31/03/2025, and not from the day the report is made.
  EXPECT_EQ(files_->proposed, QStringLiteral("reconciliacion-20250331.pdf"));
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); }));
  EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Reporte Generado"));
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("El reporte de reconciliación ha sido guardado exitosamente."));

  // The file is read only after the success message has been seen; before that it could be missing
  // or half written.
  const std::string text = infrastructure::pdf::pdftest::PageText(pdf, 1);
  for (const char* shown : {"Reporte de Reconciliación de Cuenta", "Fecha de Cierre: 2025-03-31",
                            "Saldo Calculado (Sistema): $300.00", "Saldo Real (Contado): $345.30",
                            "Diferencia: $45.30", "Transacciones Incluidas", "A-2", "A-3", "A-4", "Reporte Generado Por: Ana Pérez"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
  // Only this account's period: neither the day before nor the other account.
  for (const char* absent : {"A-1", "B-2"}) EXPECT_EQ(text.find(absent), std::string::npos) << absent;

  // Cancelling the file dialog writes nothing.
  presenter_->seen.clear();
  // An empty answer stands for a cancelled file dialog.
  files_->save_answer.reset();
  dialog_->findChild<QPushButton*>(QStringLiteral("statementReport"))->click();
  // There is no event to wait for when nothing should happen, so a fixed pause gives a late
  // message the time to show up.
  testing::Settle(200);
  EXPECT_TRUE(presenter_->seen.empty());
}

TEST_F(ReconciliationDialogTest, TheAdjustmentMeetsTheBankBalance) {
  struct Case {
    const char* account;
    QString bank;
    const char* want_type;
  };
  // The banks lie equally far from 300 on either side: 345.30 needs +45.30 and 254.70 needs
  // -45.30. The adjustment shows and stores 45.30 both times, and the type of its category carries
  // the sign.
  const Case cases[] = {
      {"Banco Austro", "345.30", "Ingreso"},
      {"Banco Bolivariano", "254.70", "Egreso"},
  };
  const QString today = QString::fromStdString(base::Date::Today().ToLatin());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    presenter_->seen.clear();
    ASSERT_TRUE(Reconcile(QString::fromUtf8(c.account), "01/03/2025", "31/03/2025", c.bank));
    dialog_->Widgets().adjustmentButton->click();
    auto* adjustment = presenter_->OpenDialog<FormDialog>(QStringLiteral("adjustmentDialog"));
    ASSERT_NE(adjustment, nullptr);
    EXPECT_EQ(adjustment->windowTitle(), QStringLiteral("Crear Transacción de Ajuste"));
    EXPECT_EQ(adjustment->ConfirmButton()->text(), QStringLiteral("Crear"));
    EXPECT_EQ(Child<QLabel>(adjustment, "adjustmentAmount")->text(), QStringLiteral("$45.30"));
    EXPECT_EQ(Child<QLabel>(adjustment, "adjustmentDate")->text(), today) << "dated the day it opened";
    EXPECT_EQ(Child<QPlainTextEdit>(adjustment, "adjustmentDescription")->toPlainText(),
              QStringLiteral("Ajuste por reconciliación de cuenta al 31/03/2025."));
    auto* category = Child<QLabel>(adjustment, "adjustmentCategory");
    // The category is filled in after the dialog opens. Confirming before it is there would be
    // refused, as the next test shows, so this wait must come first.
    ASSERT_TRUE(WaitUntil([&] { return category->text() == QStringLiteral("Ajuste por Reconciliación"); }));
    // Both sides are plain character pointers, so one is made a std::string to compare the text
    // and not the addresses. The same holds for the account name below.
    if (std::string(c.want_type) == "Ingreso") {
      testing::SaveScreen(adjustment, QStringLiteral("adjustment_dialog"));
    }
    adjustment->ConfirmButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !presenter_->seen.empty(); }));
    EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Ajuste Creado"));
    EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Transacción de ajuste creada exitosamente!"));

    const std::string account_id = std::to_string(std::string(c.account) == "Banco Austro" ? higher_ : lower_);
    // Filtering by account and by the category's name leaves a single row, the adjustment, among
    // the seeded movements. Its date must be today, not the closing date that the description
    // mentions.
    EXPECT_EQ(Scalar("SELECT concat_ws('|', t.amount, t.transaction_date, c.name, c.type, t.description) "
                     "FROM transactions t JOIN categories c ON c.id = t.category_id WHERE t.account_id = " +
                     account_id + " AND c.name LIKE 'Ajuste%'"),
              "45.30|" + base::Date::Today().ToIso() + "|Ajuste por Reconciliación|" + c.want_type +
                  "|Ajuste por reconciliación de cuenta al 31/03/2025.");
    // The statement keeps the old difference until the next reconciliation, which meets the bank.
    EXPECT_TRUE(dialog_->Widgets().adjustmentButton->isEnabled());
    // The period has to reach today, because the adjustment is dated today and a closing date of
    // 31/03/2025 would leave it out. With it, the first account comes to 300 + 45.30 = 345.30 and
    // the second to 300 - 45.30 = 254.70.
    ASSERT_TRUE(Reconcile(QString::fromUtf8(c.account), "01/03/2025", today, c.bank));
    EXPECT_EQ(dialog_->Widgets().differenceLabel->text(), QStringLiteral("Diferencia: $0.00"));
  }
}

TEST_F(ReconciliationDialogTest, AnAdjustmentWithoutItsCategoryStoresNothing) {
  // Removes the category by name, whatever its type, before the adjustment dialog looks for it.
  Run("DELETE FROM categories WHERE name = 'Ajuste por Reconciliación'");
  ASSERT_TRUE(Reconcile("Banco Austro", "01/03/2025", "31/03/2025", "345.30"));
  dialog_->Widgets().adjustmentButton->click();
  auto* adjustment = presenter_->OpenDialog<FormDialog>(QStringLiteral("adjustmentDialog"));
  ASSERT_NE(adjustment, nullptr);
  auto* category = Child<QLabel>(adjustment, "adjustmentCategory");
  // Waits until the search has failed, so that the refusal comes from a missing category and not
  // from one still loading.
  ASSERT_TRUE(WaitUntil([&] { return category->text() == QStringLiteral("Error: Categoría no encontrada"); }));
  adjustment->ConfirmButton()->click();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("La categoría de ajuste no se ha podido cargar")});
  // The eight are the four seeded movements of each of the two accounts.
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "8");
}

}  // namespace
}  // namespace sorlen::ui
