/*
 * Pins what the account create, edit and delete dialogs write, say and refuse. The first tests
 * call the text and record functions directly; the fixture tests drive the dialogs against a SQL
 * database, with a recording presenter in place of real message boxes. A fixture test opens a
 * dialog, finds its fields by object name, types and clicks, then waits for messages before it
 * reads the table back. The list of seen messages is cleared between steps, while the reload
 * counter keeps running through a test, so its expected values are totals.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/components/account/account_form.h"
#include "ui/components/account/add_account_dialog.h"
#include "ui/components/account/delete_account_dialog.h"
#include "ui/components/account/edit_account_dialog.h"
#include "ui/components/dialog_fixture.h"

namespace sorlen::ui::components::account {
namespace {

using testing::RecordingPresenter;
using testing::WaitUntil;

// The comparison is exact: a lower-case "corriente" or a trailing space is enough to miss.
// Whatever misses, the empty text included, becomes "Ahorros" instead of an error, so a misspelt
// type is stored silently as a savings account.
TEST(AccountFormRulesTest, TheTypeIsCorrienteOnlyWhenWrittenSo) {
  const struct {
    const char* text;
    const char* want;
  } cases[] = {{"Corriente", "Corriente"}, {"Ahorros", "Ahorros"}, {"corriente", "Ahorros"},
               {"Corriente ", "Ahorros"},  {"", "Ahorros"},        {"Plazo fijo", "Ahorros"}};
  for (const auto& c : cases) EXPECT_EQ(AccountTypeFor(QString::fromUtf8(c.text)), c.want) << c.text;
}

// The type is typed in lower case on purpose, because only then do the record and the message
// differ.
TEST(AccountFormRulesTest, RecordsAndTextsFollowWhatWasTyped) {
  const AccountInput typed{.name = QStringLiteral("Caja"), .type = QStringLiteral("corriente"),
                           .number = QStringLiteral("12345"), .amount = QStringLiteral("0.5")};
  const domain::Account created = NewAccount(typed);
  EXPECT_EQ(created.Name, "Caja");
  // The record takes the mapped type, so "corriente" turns into "Ahorros" here.
  EXPECT_EQ(created.Type, "Ahorros");
  EXPECT_EQ(created.Number, "12345");
  EXPECT_EQ(created.InitialBalance, 0.5);
  // The message repeats the type as typed, not as stored, but formats the amount anew: "0.5" reads
  // 0.50.
  EXPECT_EQ(CreatedText(typed), QStringLiteral("Cuenta: Caja - 12345\nTipo: corriente\nSaldo inicial: 0.50\nCreada!"));

  // The typed amount is still "0.5", so the 0 below shows that it was ignored, not that it was
  // missing.
  const domain::Account changed = ChangedAccount(7, typed);
  EXPECT_EQ(changed.ID, 7);
  EXPECT_EQ(changed.InitialBalance, 0) << "the balance is no part of a change";

  // These texts start in lower case, while the dialog tests below expect "Error al ...": the
  // capital is added after these functions. The load text has a single line break before the
  // cause, the other two a blank line.
  const base::Error error("ya existe");
  EXPECT_EQ(CreateFailureText(error), QStringLiteral("error al crear la cuenta\n\nya existe"));
  EXPECT_EQ(LoadFailureText(error), QStringLiteral("error al editar la cuenta\nya existe"));
  EXPECT_EQ(DeleteFailureText(error), QStringLiteral("error al eliminar la cuenta. Intente otra vez\n\nya existe"));
  EXPECT_EQ(InitialBalanceText(1234.5), QStringLiteral("1234.50"));
}

class AccountDialogsTest : public testing::DialogTest {
 protected:
  // RETURNING id turns the insert into a query with one value, so the new id comes back as text
  // and callers convert it with std::stoll. The type is fixed to "Corriente", which lets the edit
  // test switch to "Ahorros" and see a real change.
  std::string InsertAccount(const std::string& name, const std::string& number, double balance) {
    return Scalar("INSERT INTO accounts (name, number, type, initial_balance, created_at, updated_at) VALUES ('" +
                  name + "', '" + number + "', 'Corriente', " + std::to_string(balance) +
                  ", now(), now()) RETURNING id");
  }

  // Show() does not hand the form back, so it is fetched from the presenter once it is up. Callers
  // assert that the result is not null before they use it.
  FormDialog* OpenAddForm() {
    NewAddAccountDialog(&window_, loggers_.error, ui_.services.AccService, Reload())->Show();
    return WaitForForm();
  }

  // Overwrites all four fields, so a form can be reused without leftovers from the last case. It
  // suits the create form only: in the edit form "accountAmount" is a label, not an input.
  void Fill(QWidget* form, const QString& name, const QString& number, const QString& type, const QString& amount) {
    Type(form, "accountName", name);
    Type(form, "accountNumber", number);
    Type(form, "accountType", type);
    Type(form, "accountAmount", amount);
  }
};

// Covers the validation of the open form and ends with Cancelar, so nothing may reach the
// database.
TEST_F(AccountDialogsTest, TheCreateFormOpensWithAhorrosAndGuardarDisabled) {
  FormDialog* form = OpenAddForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Crear Cuenta"));
  EXPECT_EQ(form->size(), QSize(480, 300));
  EXPECT_EQ(Text(form, "accountType"), QStringLiteral("Ahorros"));
  EXPECT_EQ(form->ConfirmButton()->text(), QStringLiteral("Guardar"));
  EXPECT_EQ(form->CancelButton()->text(), QStringLiteral("Cancelar"));
  EXPECT_FALSE(form->ConfirmButton()->isEnabled());
  Screen(form, QStringLiteral("account_create_empty"));

  struct Case {
    const char* name;
    const char* number;
    const char* type;
    const char* amount;
    bool enabled;
  };
  // Each row breaks at most one rule, so a wrong result points at its field. The limits sit close
  // together: 1e400 and 1e309 overflow a double, 1e13 is finite but has 14 digits before the
  // point, and 9999999999999.99 with 13 digits passes. "ab" is too short as a name, and three
  // blanks are long enough but still refused.
  const Case cases[] = {
      {"Caja", "12345", "Ahorros", "0.5", true},
      {"ab", "12345", "Ahorros", "0.5", false},
      {"Caja", "12345", "Ahorros", "ab", false},
      {"Caja", "12345", "Ahorros", "12,5", false},
      {"Caja", "12345", "Ahorros", "NaN", false},
      {"Caja", "12345", "Ahorros", "inf", false},
      {"Caja", "12345", "Ahorros", "-Infinity", false},
      {"Caja", "12345", "Ahorros", "1e400", false},
      // Beyond what the balance column holds.
      {"Caja", "12345", "Ahorros", "1e309", false},
      {"Caja", "12345", "Ahorros", "1e13", false},
      {"Caja", "12345", "Ahorros", "0x10", false},
      {"Caja", "12345", "Ahorros", "9999999999999.99", true},
      {"Caja", "12345", "Ahorros", "0", true},
      {"Caja", "12345", "Ahorros", "", false},
      {"Caja", "12-34", "Ahorros", "0.5", false},
      {"Caja", "", "Ahorros", "0.5", false},
      {"Caja", "12345", "", "0.5", true},  // a fixed choice: the type cannot be emptied
      {"Caja", "12345", "Cualquiera", "1e3", true},
      {"   ", "12345", "Ahorros", "0.5", false},
  };
  // One form serves all rows, so this also proves that the button is enabled again after a bad
  // value is replaced by a good one.
  for (const Case& c : cases) {
    Fill(form, QString::fromUtf8(c.name), QString::fromUtf8(c.number), QString::fromUtf8(c.type),
         QString::fromUtf8(c.amount));
    EXPECT_EQ(form->ConfirmButton()->isEnabled(), c.enabled) << c.name << " " << c.number << " " << c.amount;
  }

  // A message under the field once it was edited and left.
  Fill(form, QStringLiteral("Caja"), QStringLiteral("12345"), QStringLiteral("Ahorros"), QString());
  // The amount was emptied just above, so the key clicks leave exactly "12,5". Real key events and
  // two focus changes are needed because the message depends on the field being edited and then
  // left.
  auto* amount = Field<QLineEdit>(form, "accountAmount");
  amount->setFocus();
  QTest::keyClicks(amount, QStringLiteral("12,5"));
  Field<QLineEdit>(form, "accountName")->setFocus();
  EXPECT_EQ(form->Form()->MessageLabel(amount)->text(), QStringLiteral("el campo debe ser un número decimal válido"));
  Screen(form, QStringLiteral("account_create_invalid"));
  form->CancelButton()->click();
  // Gives a save that was wrongly started the time to reach the table, otherwise the zero count
  // below would prove little.
  testing::Settle();
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts"), "0") << "Cancelar calls nothing";
  EXPECT_TRUE(presenter_->seen.empty());
}

// Follows one successful save and then one refused by the service, with the reload counter carried
// from the first into the second.
TEST_F(AccountDialogsTest, CreateStoresTheAccountAndSaysSo) {
  FormDialog* form = OpenAddForm();
  ASSERT_NE(form, nullptr);
  Fill(form, QStringLiteral("Caja"), QStringLiteral("12345"), QStringLiteral("Ahorros"), QStringLiteral("0.5"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  // LastMessage joins title and text with a bar.
  EXPECT_EQ(LastMessage(), QStringLiteral("Cuenta Creada|Cuenta: Caja - 12345\nTipo: Ahorros\nSaldo inicial: 0.50\nCreada!"));
  // The column keeps two decimals, so the typed 0.5 reads back as 0.50.
  EXPECT_EQ(Scalar("SELECT name || '|' || number || '|' || type || '|' || initial_balance FROM accounts"),
            "Caja|12345|Ahorros|0.50");
  // The message can arrive before the reload has run, so the counter is waited for and not read at
  // once.
  ASSERT_TRUE(WaitUntil([&] { return reloads_ == 1; }));
  EXPECT_EQ(reloads_on_ui_thread_, 0) << "the reload runs on a worker";

  // The same name again: the service's refusal under the dialog's own words.
  presenter_->seen.clear();
  form = OpenAddForm();
  ASSERT_NE(form, nullptr);
  // The number 999 is new and only the name repeats, so the refusal comes from the name alone.
  Fill(form, QStringLiteral("Caja"), QStringLiteral("999"), QStringLiteral("corriente"), QStringLiteral("3"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(presenter_->Errors(),
            std::vector<QString>{QStringLiteral(
                "Error al crear la cuenta\n\nya existe una cuenta con el mismo nombre o número ingresado")});
  EXPECT_EQ(Scalar("SELECT count(*) FROM accounts"), "1");
  FormDialog* back = presenter_->OpenDialog<FormDialog>();
  ASSERT_NE(back, nullptr) << "the refused form comes back";
  // Comparing pointers shows that the dialog was kept and not rebuilt, which is why the typed
  // values survive.
  EXPECT_EQ(back, form) << "the same form";
  EXPECT_EQ(Text(back, "accountName") + "|" + Text(back, "accountNumber") + "|" + Text(back, "accountAmount"),
            QStringLiteral("Caja|999|3"));
  // A reload would come from a worker, so an unwanted one needs time to show up. The count stays
  // at the 1 left by the first save.
  testing::Settle(200);
  EXPECT_EQ(reloads_, 1) << "no reload after a failure";
}

// Zero is a valid opening balance and must not be taken for a missing one: it passes the form, the
// service and the column.
TEST_F(AccountDialogsTest, AnAccountOpensAtZero) {
  FormDialog* form = OpenAddForm();
  ASSERT_NE(form, nullptr);
  Fill(form, QStringLiteral("Caja"), QStringLiteral("12345"), QStringLiteral("Ahorros"), QStringLiteral("0"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(LastMessage(), QStringLiteral("Cuenta Creada|Cuenta: Caja - 12345\nTipo: Ahorros\nSaldo inicial: 0.00\nCreada!"));
  EXPECT_EQ(Scalar("SELECT initial_balance FROM accounts"), "0.00");
}

// Opens a stored row, changes name and type, and checks that the number and the balance stay as
// they were.
TEST_F(AccountDialogsTest, EditShowsTheBalanceReadOnlyAndKeepsIt) {
  const std::string id = InsertAccount("Banco", "777", 150.5);
  NewEditAccountDialog(&window_, loggers_.error, ui_.services.AccService, Reload(), std::stoll(id))->Show();
  FormDialog* form = WaitForForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Editar Cuenta"));
  EXPECT_EQ(form->size(), QSize(480, 300));
  EXPECT_EQ(Text(form, "accountName"), QStringLiteral("Banco"));
  EXPECT_EQ(Text(form, "accountNumber"), QStringLiteral("777"));
  EXPECT_EQ(Text(form, "accountType"), QStringLiteral("Corriente"));
  // Looking the field up as a QLabel is the proof that it is read-only: there is no input to type
  // into.
  EXPECT_NE(Field<QLabel>(form, "accountAmount"), nullptr) << "the balance is a label";
  EXPECT_EQ(Text(form, "accountAmount"), QStringLiteral("150.50"));
  EXPECT_TRUE(form->ConfirmButton()->isEnabled()) << "stored values pass";
  Screen(form, QStringLiteral("account_edit"));

  Type(form, "accountName", QStringLiteral("Banco Pichincha"));
  Type(form, "accountType", QStringLiteral("Ahorros"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(LastMessage(), QStringLiteral("Éxito|Los cambios han sido guardados."));
  // ChangedAccount leaves InitialBalance at 0, so a save that wrote that value would show 0.00
  // here instead of 150.50.
  EXPECT_EQ(Scalar("SELECT name || '|' || number || '|' || type || '|' || initial_balance FROM accounts"),
            "Banco Pichincha|777|Ahorros|150.50");
  ASSERT_TRUE(WaitUntil([&] { return reloads_ == 1; }));
}

// Takes the two places where an edit can fail: loading the row, before there is a form, and saving
// it, after the form was filled in.
TEST_F(AccountDialogsTest, EditFailuresAreShownAndNothingElseHappens) {
  const std::string id = InsertAccount("Banco", "777", 10);
  InsertAccount("Caja", "123", 0);
  struct Case {
    const char* what;
    std::int64_t id;
    const char* name;  // typed before saving; empty: the form never opens
    const char* want;
  };
  // No row has the id 987654, so that load fails. The second case renames "Banco" to "Caja", the
  // name of the other row.
  const Case cases[] = {
      {"missing account", 987654, "",
       "Error al editar la cuenta\nel registro ya no existe (otro usuario pudo haberlo eliminado); actualice la lista"},
      {"name of another account", std::stoll(id), "Caja", "Ya existe otra cuenta con el mismo nombre o número ingresado"},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    NewEditAccountDialog(&window_, loggers_.error, ui_.services.AccService, Reload(), c.id)->Show();
    // With an empty name there is no form to wait for, and the error message is the first thing to
    // arrive.
    if (*c.name != '\0') {
      FormDialog* form = WaitForForm();
      ASSERT_NE(form, nullptr) << c.what;
      Type(form, "accountName", QString::fromUtf8(c.name));
      form->ConfirmButton()->click();
    }
    ASSERT_TRUE(WaitForMessages()) << c.what;
    ASSERT_EQ(presenter_->Errors().size(), 1u) << c.what;
    // Only the start of the text is compared, so anything that follows the expected words does not
    // matter here.
    EXPECT_TRUE(presenter_->Errors()[0].startsWith(QString::fromUtf8(c.want))) << presenter_->Errors()[0].toStdString();
    // A refused save brings the form back as it was typed; a failed load opens none.
    FormDialog* back = presenter_->OpenDialog<FormDialog>();
    if (*c.name == '\0') {
      EXPECT_EQ(back, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(back, nullptr) << c.what;
    EXPECT_EQ(Text(back, "accountName"), QString::fromUtf8(c.name)) << c.what;
    // Closes the returned form so that it does not stay open behind the checks that follow.
    back->CancelButton()->click();
  }
  // Both names are as inserted, so the refused rename left no trace.
  EXPECT_EQ(Scalar("SELECT string_agg(name, ',' ORDER BY name) FROM accounts"), "Banco,Caja");
  testing::Settle(200);
  EXPECT_EQ(reloads_, 0);
}

// Runs a declined, a refused and a successful delete over the same two accounts.
TEST_F(AccountDialogsTest, DeleteAsksFirstAndRefusesAnAccountWithTransactions) {
  const std::string idle = InsertAccount("Vacía", "1", 0);
  const std::string busy = InsertAccount("Con movimientos", "2", 0);
  // The category is whichever row the table offers first. The SELECT needs at least one: without
  // it no transaction is inserted and the "busy" account could be deleted.
  Scalar("INSERT INTO transactions (amount, account_id, category_id, created_at, updated_at, transaction_number) "
         "SELECT 5, " + busy + ", id, now(), now(), 'ING-202501-0001' FROM categories LIMIT 1");

  struct Case {
    const char* what;
    std::string id;
    bool yes;
    std::vector<QString> errors;
    const char* accounts_left;
    int reloads;
  };
  // The order matters. The first and the last case use the same idle account, so the one that
  // really deletes it must come last. The reload numbers are running totals: 0, 0, then 1.
  const Case cases[] = {
      {"declined", idle, false, {}, "Con movimientos,Vacía", 0},
      {"with transactions", busy, true,
       {QStringLiteral("Error al eliminar la cuenta. Intente otra vez\n\n"
                       "no se puede eliminar la cuenta porque tiene transacciones registradas")},
       "Con movimientos,Vacía", 0},
      {"deleted", idle, true, {}, "Con movimientos", 1},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    // The answer has to be in place before Show(), since the question is asked and answered during
    // that call; the next check reads it without waiting.
    presenter_->answers = {c.yes};
    NewDeleteAccountDialog(&window_, loggers_.error, ui_.services.AccService, Reload(), std::stoll(c.id))->Show();
    ASSERT_FALSE(presenter_->seen.empty()) << c.what;
    EXPECT_EQ(presenter_->seen[0].kind, RecordingPresenter::Kind::kConfirmation);
    EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Confirmar Eliminación"));
    EXPECT_EQ(presenter_->seen[0].default_answer, QStringLiteral("No")) << "Enter keeps the account";
    EXPECT_EQ(presenter_->seen[0].text,
              QStringLiteral("¿Está seguro de que desea eliminar la cuenta? Esta acción no se puede deshacer.\n"));
    // When the answer was no, there is no busy dialog and this holds at once; otherwise it waits
    // for the delete to end.
    ASSERT_TRUE(WaitUntil([&] { return presenter_->OpenDialog<BusyDialog>() == nullptr; })) << c.what;
    if (!c.errors.empty()) {
      // The confirmation counts as the first message, so the error is the second.
      ASSERT_TRUE(WaitForMessages(2)) << c.what;
    }
    ASSERT_TRUE(WaitUntil([&] { return reloads_ == c.reloads; })) << c.what;
    EXPECT_EQ(presenter_->Errors(), c.errors) << c.what;
    // One confirmation plus the expected errors: 1 when declined or deleted, 2 when refused.
    EXPECT_EQ(presenter_->seen.size(), 1 + c.errors.size()) << c.what << ": a delete shows no success";
    EXPECT_EQ(Scalar("SELECT string_agg(name, ',' ORDER BY name) FROM accounts"), c.accounts_left) << c.what;
  }
}

}  // namespace
}  // namespace sorlen::ui::components::account
