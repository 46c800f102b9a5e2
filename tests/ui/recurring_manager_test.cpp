/*
 * Drives the manager of recurring expense rules inside the running desktop and checks both what it
 * shows and what it stores. The fixture logs in, lets the login's own work finish and opens the
 * manager from the tools menu; its helpers then open the rule form, fill it in, save it and read
 * the table. Saving a rule also starts a run that posts whatever is due, so most dates are set
 * relative to today. Posted transactions are found again by the rule's description followed by "
 * (Recurrente)".
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include "support/screenshots.h"
#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/transaction/recurring_manager_dialog.h"
#include "ui/desktop_fixture.h"
#include "ui/ledger_dialogs.h"
#include "ui/theme_screens.h"

namespace sorlen::ui {
namespace {

using components::FormDialog;
using components::LatinDateEntry;
using components::transaction::RecurringManagerDialog;
using testing::Child;
using testing::WaitUntil;

QString Latin(base::Date date) { return QString::fromStdString(date.ToLatin()); }

// The defaults name the account and the category that the fixture inserts, so a case writes only
// what it is about. Designated initialisers must follow the order of these fields. next_run starts
// empty, which is no valid date, so a form that is meant to be saved has to set it.
struct RuleInput {
  QString description;
  QString amount;
  QString account = QStringLiteral("Banco Pichincha");
  QString category = QStringLiteral("Servicios");
  QString interval = QStringLiteral("MENSUAL");
  QString next_run = {};
  bool active = true;
};

// The manager is opened once per test, before the test adds any rule. A rule inserted by SQL
// therefore appears only after "ruleRefresh" is pressed.
class RecurringManagerTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    testing::UseProgramTheme();
    LoginAs("dueno", "Admin");
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    ASSERT_TRUE(WaitUntil([&] { return ui_.transactions.has_value(); }));
    // The login's own recurring run must be over before a test adds a rule due today, or it may
    // generate that rule's occurrence in the test's place.
    ASSERT_TRUE(testing::DrainWorkers());
    // The action is found by its visible text. If no entry matched, nothing would be triggered,
    // and the check for a null manager below would end the test.
    for (QAction* action : ui_.mainWindow->findChild<QMenu*>(QStringLiteral("toolsMenu"))->actions()) {
      if (action->text() == QStringLiteral("Recurrentes")) action->trigger();
    }
    manager_ = presenter_->OpenDialog<RecurringManagerDialog>(QStringLiteral("recurringManager"));
    ASSERT_NE(manager_, nullptr);
  }

  void Press(const char* name) { Child<QPushButton>(manager_, name)->click(); }

  // Gives null when the button opened no form, for instance when editing with no row selected, so
  // callers check the result before filling it in.
  FormDialog* OpenForm(const char* button) {
    Press(button);
    return presenter_->OpenDialog<FormDialog>(QStringLiteral("recurringForm"));
  }

  // Works for a new rule and for an opened one, as it overwrites every field. The date is typed as
  // text, so that impossible dates can be entered too.
  void Fill(FormDialog* form, const RuleInput& input) {
    Child<QLineEdit>(form, "ruleDescription")->setText(input.description);
    Child<QLineEdit>(form, "ruleAmount")->setText(input.amount);
    Child<QComboBox>(form, "ruleAccount")->setCurrentText(input.account);
    Child<QComboBox>(form, "ruleCategory")->setCurrentText(input.category);
    Child<QComboBox>(form, "ruleInterval")->setCurrentText(input.interval);
    Child<LatinDateEntry>(form, "ruleNextRun")->Entry()->setText(input.next_run);
    Child<QCheckBox>(form, "ruleActive")->setChecked(input.active);
  }

  // Saves the form and waits for the message that follows the recurring run.
  QString Save(FormDialog* form) {
    // Cleared before the click, so that the message found afterwards belongs to this saving. If
    // none arrives in time the result is an empty string, and the caller's comparison fails on it.
    presenter_->seen.clear();
    form->ConfirmButton()->click();
    WaitUntil([&] { return !presenter_->seen.empty(); });
    return presenter_->seen.empty() ? QString() : presenter_->seen.back().title + ": " + presenter_->seen.back().text;
  }

  // Each cell must hold an item, because item() returns null for one that was never set.
  std::vector<QString> Table() {
    std::vector<QString> rows;
    QTableWidget* table = manager_->Table();
    for (int row = 0; row < table->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < table->columnCount(); ++column) cells << table->item(row, column)->text();
      rows.push_back(cells.join(QStringLiteral(" | ")));
    }
    return rows;
  }

  // A reload of the table drops the selection, so tests select again before each button that works
  // on a row.
  void Select(int row) { manager_->Table()->selectRow(row); }

  // Returns the dates of the posted transactions in the order they were stored, such as
  // "2025-03-01,2025-03-08". string_agg gives NULL over no rows, and coalesce turns that into an
  // empty string, so "nothing generated" can be compared like any other result.
  std::string Generated(const std::string& description) {
    return Scalar("SELECT coalesce(string_agg(transaction_date::text, ',' ORDER BY id), '') FROM transactions "
                  "WHERE description = '" + description + " (Recurrente)'");
  }

  // These rows are inserted while the fixture is constructed, before SetUp logs in, so the desktop
  // finds them when it loads. The income category is there to show that the form does not offer
  // it.
  std::int64_t account_ = InsertAccount("Banco Pichincha");
  std::int64_t services_ = InsertCategory("Servicios", "Egreso");
  std::int64_t sales_ = InsertCategory("Ventas", "Ingreso");
  RecurringManagerDialog* manager_ = nullptr;
  // Read once per test, so that the date typed into a form and the date expected later come from
  // the same day.
  base::Date today_ = base::Date::Today();
};

TEST_F(RecurringManagerTest, RulesAreCreatedAndTheirDueOccurrenceGeneratedOnce) {
  EXPECT_EQ(manager_->windowTitle(), QStringLiteral("Gestor de Transacciones Recurrentes"));
  EXPECT_EQ(manager_->size(), QSize(960, 600));
  FormDialog* form = OpenForm("ruleNew");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Regla Recurrente"));
  EXPECT_EQ(form->size(), QSize(600, 500));
  EXPECT_EQ(Child<LatinDateEntry>(form, "ruleNextRun")->Date(), today_);
  EXPECT_EQ(Child<QComboBox>(form, "ruleInterval")->currentText(), QStringLiteral("MENSUAL"));
  // Expense categories without the system's own.
  QStringList offered;
  auto* categories = Child<QComboBox>(form, "ruleCategory");
  for (int i = 0; i < categories->count(); ++i) offered << categories->itemText(i);
  EXPECT_EQ(offered, QStringList{QStringLiteral("Servicios")});
  Fill(form, {.description = "Internet", .amount = "30", .next_run = Latin(today_)});
  testing::SaveScreen(form, QStringLiteral("recurring_form"));
  // A rule dated today is due at once: the run posts it and moves the rule on by one interval,
  // which is why the table further down shows it a month from today.
  EXPECT_EQ(Save(form), QStringLiteral("Éxito: Regla guardada correctamente. Se ha generado una transacción para hoy."));
  EXPECT_EQ(Generated("Internet"), today_.ToIso());
  // The transactions view is reloaded separately from the message, hence the wait.
  EXPECT_TRUE(WaitUntil([&] { return ui_.transactionModel->rowCount() == 1; })) << "the view reloads";

  // Dated tomorrow or later: nothing is generated, and the message says nothing of it.
  struct Case {
    const char* description;
    base::Date next_run;
  };
  const Case later[] = {{"Agua", today_.AddDays(1)}, {"Seguro", today_.AddDays(7)}};
  for (const Case& c : later) {
    form = OpenForm("ruleNew");
    ASSERT_NE(form, nullptr);
    // The amount typed as 12.5 is shown as 12.50 in the table below.
    Fill(form, {.description = c.description, .amount = "12.5", .interval = "SEMANAL", .next_run = Latin(c.next_run)});
    EXPECT_EQ(Save(form), QStringLiteral("Éxito: Regla guardada correctamente")) << c.description;
    EXPECT_EQ(Generated(c.description), "");
  }

  // Due today, but its transaction cannot be stored: no "para hoy".
  Run("ALTER TABLE transactions ADD CONSTRAINT test_refuses CHECK (description <> 'Falla (Recurrente)')");
  form = OpenForm("ruleNew");
  ASSERT_NE(form, nullptr);
  // The constraint refuses just the text with the suffix, which is the posted transaction's
  // description. The rule itself goes into another table under "Falla" and is stored.
  Fill(form, {.description = "Falla", .amount = "5", .next_run = Latin(today_)});
  // Saving the rule succeeded, so the message is still one of success; it leaves out the part
  // about today because no transaction was posted.
  EXPECT_EQ(Save(form), QStringLiteral("Éxito: Regla guardada correctamente"));

  // The interval as the form shows it, and the rule's account and category by name.
  const QString where = QStringLiteral(" | Banco Pichincha | Servicios | ");
  // "Internet" has moved on by a month, since its occurrence was posted. "Falla" is still dated
  // today: a failed posting must not advance the rule, or that occurrence would be lost.
  EXPECT_EQ(Table(), (std::vector<QString>{
                         "Internet | 30.00" + where + "MENSUAL | " + Latin(today_.AddMonths(1)) + " | Activo",
                         "Agua | 12.50" + where + "SEMANAL | " + Latin(today_.AddDays(1)) + " | Activo",
                         "Seguro | 12.50" + where + "SEMANAL | " + Latin(today_.AddDays(7)) + " | Activo",
                         "Falla | 5.00" + where + "MENSUAL | " + Latin(today_) + " | Activo",
                     }));
  QStringList headers;
  for (int column = 0; column < manager_->Table()->columnCount(); ++column) {
    headers << manager_->Table()->horizontalHeaderItem(column)->text();
  }
  EXPECT_TRUE(manager_->Table()->horizontalHeader()->isVisible());
  EXPECT_EQ(headers, (QStringList{"Descripción", "Monto", "Cuenta", "Categoría", "Frecuencia", "Próxima Ejecución",
                                  "Estado"}));
  // Headers and names read whole: each column holds its text and the style's margins around it.
  QTableWidget* table = manager_->Table();
  QHeaderView* header = table->horizontalHeader();
  const int header_margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // Qt's item views keep the focus frame's margin and one more pixel free on each side of a cell's
  // text, so this is the width lost to padding.
  const int cell_margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
  struct Shown {
    int column;
    const char* text;
    bool in_header;
  };
  // Column 4 appears twice because both its header and its longest cell text here must fit;
  // whichever is wider sets the least width.
  for (const Shown& shown : {Shown{5, "Próxima Ejecución", true}, Shown{4, "Frecuencia", true},
                             Shown{2, "Banco Pichincha", false}, Shown{3, "Servicios", false},
                             Shown{4, "SEMANAL", false}}) {
    const QString text = QString::fromUtf8(shown.text);
    // Header and cells may have different fonts, so each text is measured with the font metrics of
    // the widget that draws it.
    const int needed = shown.in_header ? header->fontMetrics().horizontalAdvance(text) + header_margins
                                       : table->fontMetrics().horizontalAdvance(text) + cell_margins;
    EXPECT_GE(header->sectionSize(shown.column), needed) << shown.text;
  }
  EXPECT_TRUE(testing::SaveScreenInBothThemes(manager_, QStringLiteral("recurring_manager")));
}

TEST_F(RecurringManagerTest, TheFormChecksInOrder) {
  struct Case {
    RuleInput input;
    const char* want;
  };
  // Each case spoils a single field and keeps the others valid, so the message shows which check
  // refused it. The limit on the description leaves room for the suffix: 487 characters and the 13
  // of " (Recurrente)" make 500, so 488 is the first length refused.
  const Case cases[] = {
      {{.description = "Luz", .amount = "12,5", .next_run = "01/01/2030"}, "Monto inválido"},
      // A rule posts an expense: nothing that is not one, nor what its column cannot hold.
      {{.description = "Luz", .amount = "-15", .next_run = "01/01/2030"}, "Monto inválido"},
      {{.description = "Luz", .amount = "0", .next_run = "01/01/2030"}, "Monto inválido"},
      {{.description = "Luz", .amount = "1e309", .next_run = "01/01/2030"}, "Monto inválido"},
      {{.description = "Luz", .amount = "1e20", .next_run = "01/01/2030"}, "Monto inválido"},
      {{.description = "Luz", .amount = "12.5", .next_run = "31/02/2030"}, "Fecha inválida (use DD/MM/YYYY)"},
      {{.description = "Luz", .amount = "12.5", .account = "", .next_run = "01/01/2030"}, "Seleccione una cuenta"},
      {{.description = "Luz", .amount = "12.5", .category = "", .next_run = "01/01/2030"}, "Seleccione una categoría"},
      {{.description = QString(488, QLatin1Char('x')), .amount = "12.5", .next_run = "01/01/2030"},
       "La descripción de la regla es demasiado larga: admite hasta 487 caracteres"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    presenter_->seen.clear();
    FormDialog* form = OpenForm("ruleNew");
    ASSERT_NE(form, nullptr);
    Fill(form, c.input);
    // On a combo box that is not editable, setCurrentText ignores a text missing from the list and
    // keeps the current choice. The empty cases therefore have to clear the index themselves.
    if (c.input.account.isEmpty()) Child<QComboBox>(form, "ruleAccount")->setCurrentIndex(-1);
    if (c.input.category.isEmpty()) Child<QComboBox>(form, "ruleCategory")->setCurrentIndex(-1);
    form->ConfirmButton()->click();
    // Read straight after the click with no wait: these checks answer before anything is handed to
    // the background.
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.want)});
  }
  // The count covers all the cases above at once; a refused form must not leave a rule behind.
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");
  FormDialog* form = OpenForm("ruleNew");
  ASSERT_NE(form, nullptr);
  // The smallest amount with two decimals is accepted, so the refusal of zero does not reach as
  // far as one cent.
  Fill(form, {.description = "Mínimo", .amount = "0.01", .next_run = "01/01/2030"});
  EXPECT_EQ(Save(form), QStringLiteral("Éxito: Regla guardada correctamente"));
  EXPECT_EQ(Scalar("SELECT amount FROM recurring_transactions"), "0.01");
}

TEST_F(RecurringManagerTest, EditPauseResumeAndDelete) {
  // Due today and not yet generated when the form opens.
  Run("INSERT INTO recurring_transactions (description, amount, account_id, category_id, \"interval\", start_date, "
      "next_run_date, is_active, created_at, updated_at) VALUES ('Arriendo', 300, " + S(account_) + ", " +
      S(services_) + ", 'MONTHLY', '" + today_.ToIso() + "', '" + today_.ToIso() + "', true, now(), now())");
  const std::string rule = Scalar("SELECT id FROM recurring_transactions");
  Press("ruleRefresh");
  // Refreshing selects nothing by itself, which the next step relies on when it presses the
  // buttons without a row.
  EXPECT_EQ(manager_->SelectedRow(), -1);

  // Nothing selected: edit, pause and delete do nothing.
  presenter_->seen.clear();
  for (const char* button : {"ruleEdit", "ruleToggle", "ruleDelete"}) Press(button);
  EXPECT_TRUE(presenter_->seen.empty());
  EXPECT_EQ(presenter_->OpenDialog<FormDialog>(QStringLiteral("recurringForm")), nullptr);

  Select(0);
  EXPECT_EQ(manager_->SelectedRow(), 0);
  FormDialog* form = OpenForm("ruleEdit");
  ASSERT_NE(form, nullptr);
  // Opening the form turns the stored values into what a person reads: 300 becomes "300.00", and
  // the IDs become the names of the account and the category.
  EXPECT_EQ(Child<QLineEdit>(form, "ruleAmount")->text(), QStringLiteral("300.00"));
  EXPECT_EQ(Child<LatinDateEntry>(form, "ruleNextRun")->Date(), today_);
  EXPECT_EQ(Child<QComboBox>(form, "ruleAccount")->currentText(), QStringLiteral("Banco Pichincha"));
  EXPECT_EQ(Child<QComboBox>(form, "ruleCategory")->currentText(), QStringLiteral("Servicios"));
  // The run of another login generates today's occurrence while the form is open.
  auto run = ui_.services.RecurService->ProcessPendingRecurrences(base::Context::Background(), *ui_.currentUser);
  // The value is the number of transactions posted, here the one due today. The rule in the
  // database has now moved on by a month, while the open form still shows today.
  ASSERT_TRUE(run && *run == 1);
  Child<QLineEdit>(form, "ruleAmount")->setText(QStringLiteral("320"));
  // Only the amount was changed. If the form wrote its outdated date back, the rule would be due
  // again and today's occurrence would be posted twice; the new amount must be stored beside the
  // date the other run set.
  EXPECT_EQ(Save(form), QStringLiteral("Éxito: Regla guardada correctamente"));
  EXPECT_EQ(Generated("Arriendo"), today_.ToIso()) << "the occurrence appears once";
  EXPECT_EQ(Scalar("SELECT amount || '|' || next_run_date FROM recurring_transactions"),
            "320.00|" + today_.AddMonths(1).ToIso());

  Select(0);
  presenter_->seen.clear();
  Press("ruleToggle");
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Estado actualizado correctamente"));
  const QString arriendo = QStringLiteral("Arriendo | 320.00 | Banco Pichincha | Servicios | MENSUAL | ");
  EXPECT_EQ(Table().front(), arriendo + Latin(today_.AddMonths(1)) + " | Pausado");
  // The table was reloaded after the change and no row is selected, so the row is chosen again
  // before the next press.
  EXPECT_EQ(manager_->SelectedRow(), -1);
  Select(0);
  Press("ruleToggle");
  EXPECT_EQ(Table().front(), arriendo + Latin(today_.AddMonths(1)) + " | Activo");
  EXPECT_EQ(Generated("Arriendo"), today_.ToIso()) << "activating starts no run";

  // Answering no keeps the rule; yes deletes it and keeps what it generated.
  Select(0);
  // The answer serves one question. The second deletion below has none prepared and goes ahead, so
  // a question without a prepared answer counts as yes.
  presenter_->answers = {false};
  Press("ruleDelete");
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "1");
  Select(0);
  presenter_->seen.clear();
  Press("ruleDelete");
  // The first message seen is the question and the last one the result, so both are checked from a
  // single press.
  EXPECT_EQ(presenter_->seen.front().title, QStringLiteral("Confirmar"));
  EXPECT_EQ(presenter_->seen.front().text, QStringLiteral("¿Está seguro de eliminar esta regla recurrente?"));
  EXPECT_EQ(presenter_->seen.front().default_answer, QStringLiteral("No")) << "Enter keeps the rule";
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Regla eliminada correctamente"));
  EXPECT_TRUE(Table().empty());
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions WHERE id = " + rule), "0");
  // The posted transaction outlives its rule: deleting a rule ends future postings without
  // touching the books.
  EXPECT_EQ(Generated("Arriendo"), today_.ToIso());
}

TEST_F(RecurringManagerTest, AnEditedDateIntoThePastCatchesUpAndForeignCategoriesAreNotOffered) {
  Run("INSERT INTO recurring_transactions (description, amount, account_id, category_id, \"interval\", start_date, "
      "next_run_date, is_active, created_at, updated_at) VALUES ('Ingreso fijo', 10, " + S(account_) + ", " +
      S(sales_) + ", 'WEEKLY', '2030-01-01', '2030-01-01', true, now(), now())");
  Press("ruleRefresh");
  Select(0);
  FormDialog* form = OpenForm("ruleEdit");
  ASSERT_NE(form, nullptr);
  // The rule's own category is an income one and missing from the list, so nothing is chosen.
  // Saving it unchanged is refused until the person picks an expense category.
  EXPECT_EQ(Child<QComboBox>(form, "ruleCategory")->currentIndex(), -1) << "an income category is not offered";
  form->ConfirmButton()->click();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Seleccione una categoría")});

  Select(0);
  form = OpenForm("ruleEdit");
  ASSERT_NE(form, nullptr);
  Child<QComboBox>(form, "ruleCategory")->setCurrentText(QStringLiteral("Servicios"));
  // A weekly rule set back 14 days is due three times, at -14, -7 and 0 days. One saving must post
  // all three, oldest first, and not just the latest.
  Child<LatinDateEntry>(form, "ruleNextRun")->SetDate(today_.AddDays(-14));
  Child<QCheckBox>(form, "ruleActive")->setChecked(true);
  // The plain message is expected although the last of the three postings is dated today; the
  // first test gets the longer one for a rule whose own date was today.
  EXPECT_EQ(Save(form), QStringLiteral("Éxito: Regla guardada correctamente"));
  EXPECT_EQ(Generated("Ingreso fijo"),
            today_.AddDays(-14).ToIso() + "," + today_.AddDays(-7).ToIso() + "," + today_.ToIso());
}

}  // namespace
}  // namespace sorlen::ui
