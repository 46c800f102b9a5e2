// Forms that a refusal brings back with what was typed, and the password prompt that cannot be
// sent empty; filled from the keyboard alone.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "domain/options.h"
#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/emission_point_dialog.h"
#include "ui/components/form_dialog.h"
#include "ui/components/taxpayer/address_manager.h"
#include "ui/components/transaction/adjustment_dialog.h"
#include "ui/components/transaction/recurring_form.h"
#include "ui/components/transaction/reimbursement_dialog.h"
#include "ui/invoicing_fixture.h"
#include "ui/keyboard_keys.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// Names both the pictures and the test instances, so the two runs of a test never write to the
// same picture name.
std::string Theme(int variant) { return variant == kLightVariant ? "light" : "dark"; }

// Run in each theme, built in it, so that the pictures show what a person sees there.
class KeptFormsTest : public testing::InvoicingDesktopTest,
                      public ::testing::WithParamInterface<int>,
                      protected testing::KeyboardKeys {
 protected:
  // The theme comes first because the login and the forms build their widgets under it. The
  // customer is stored once here and shared by the cases through customer_.
  void SetUp() override {
    ApplyTheme(*qApp, NewAppTheme(GetParam()));
    ConfigureIssuer();
    LoginAs("dueno", "Admin");
    customer_ = NewCustomer("1712345678");
  }
  ~KeptFormsTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // The newest open dialog of that name, active.
  QDialog* Opened(const char* name) { return Activate(WaitForDialog(QString::fromUtf8(name))); }

  // The text a person reads in a field, whatever kind of field it is.
  static QString Shown(QWidget* form, const std::string& name) {
    // A field that is absent and one of another kind both fail the two casts, since a cast of null
    // is null. The marker returned then differs from the expected text, so the comparison fails
    // with the field's name instead of crashing.
    QWidget* field = form->findChild<QWidget*>(QString::fromStdString(name));
    if (auto* entry = qobject_cast<QLineEdit*>(field)) return entry->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(field)) return text->toPlainText();
    return QStringLiteral("<missing %1>").arg(QString::fromStdString(name));
  }

  // The form as it shows in this run's theme.
  void Screen(QWidget* form, const std::string& name) {
    // A fatal assertion leaves only this helper, so the calling test goes on without the picture.
    ASSERT_TRUE(testing::WindowExposed(form));
    EXPECT_TRUE(testing::SaveScreen(form, QString::fromStdString("kept_" + name + "_" + Theme(GetParam())))) << name;
  }

  // Creates the cashier on behalf of the first administrator and logs in through the service
  // alone; ui_.currentUser is not assigned here, so the desktop stays with the user of SetUp. The
  // user name is fixed, which allows one call per test. When the login fails, the failure is
  // recorded and an empty user returned.
  domain::User Cashier() {
    const auto ctx = base::Context::Background();
    EXPECT_TRUE(ui_.services.UserService->CreateUser(ctx, "cajera", "secreto12", "Ana", "Pérez", "Cajero",
                                                     *first_admin_));
    auto user = ui_.services.UserService->Login(ctx, "cajera", "secreto12");
    EXPECT_TRUE(user);
    return user.value_or(domain::User{});
  }

  std::int64_t customer_ = 0;
  // Kept in the fixture because the lambda that makes it returns while its editor is still in use;
  // a local pointer would give up its reference at that moment.
  std::shared_ptr<components::EmissionPointDialog> points_;
  // Stands in as the window round the address manager. It has no parent, so it lives and dies with
  // the fixture.
  QWidget addresses_;
};

// Runs one script over a table of forms: open, check the first focus, type up to a refusal, then
// check the message, the focus, the kept texts and that Escape closes the form. The cases share
// one database, so the queries after the loop cover what all of them left behind.
TEST_P(KeptFormsTest, ARefusedFormComesBackWithWhatWasTypedAtTheFieldToCorrect) {
  struct Case {
    std::string name;
    // Opens the form through the program and returns its dialog, made active.
    std::function<QDialog*()> open;
    // Object name of the widget, compared with FocusName().
    std::string first_field;  // focused when the form opens
    // The keys of the person, from the first field to the refusing Enter.
    std::function<void(QDialog*)> type;
    // The whole text of the one error expected; a second error fails the case too.
    QString error;
    std::string focused;  // once the form is back
    // Object name of a field to the text it must still show. QString() stands for an empty field:
    // a null QString equals an empty one, while an absent field reads as "<missing ...>".
    std::map<std::string, QString> kept;
  };
  // The lambdas capture the fixture by reference and run only when the loop reaches them, so the
  // SQL and the sales of a case happen in table order.
  const Case cases[] = {
      {"customer_address",
       [&] {
         // NewCustomer returns only an id, so the customer is read back with its addresses. It has
         // just one, "Oficina", which makes the first edit button found the right one.
         auto read = ui_.services.TaxService->GetByID(
             base::Context::Background(), customer_,
             domain::ApplyOptions<domain::TaxPayerOptions>({domain::WithAddresses}));
         EXPECT_TRUE(read);
         addresses_.setLayout(new QVBoxLayout());
         addresses_.layout()->addWidget(components::taxpayer::NewAddressManager(ui_.mainWindow, ui_.services.TaxService,
                                                                                *read)
                                            ->UI());
         addresses_.show();
         addresses_.findChild<QToolButton*>(QStringLiteral("addressEdit"))->click();
         return Opened("addressDialog");
       },
       "addressAliasEntry",
       [&](QDialog*) {
         Retype(QStringLiteral("Bodega Norte"));
         Press(Qt::Key_Tab);
         Retype(QStringLiteral("Av. 6 de Diciembre N34"));
         Next(QStringLiteral("Junto al parque"));
         // Goes back from the second address line to the first, so Enter is pressed in a middle
         // field and the form has to return there, not to its first or last field.
         Press(Qt::Key_Tab, Qt::ShiftModifier);
         // Deleting the row while its form is open makes the save itself fail: every typed value
         // is acceptable, and only the stored address is gone.
         Run("DELETE FROM tax_payer_addresses WHERE tax_payer_id = " + S(customer_));  // gone meanwhile
         Press(Qt::Key_Return);
       },
       QStringLiteral("La dirección no existe"),
       "addressLine1Entry",
       {{"addressAliasEntry", QStringLiteral("Bodega Norte")},
        {"addressLine1Entry", QStringLiteral("Av. 6 de Diciembre N34")},
        {"addressLine2Entry", QStringLiteral("Junto al parque")}}},
      {"emission_point",
       [&] {
         // Known numbers to compare with afterwards: 12 must still be stored at the end, although
         // 1201 is typed over it.
         Run("UPDATE emission_points SET current_sequence = 1500, initial_sequence = 12");
         points_ = components::NewEmissionPointDialog(ui_.mainWindow, ui_.services.IssuerService);
         points_->Show();
         points_->List()->findChild<QToolButton*>(QStringLiteral("editPoint0"))->click();
         return Opened("sequenceEditor");
       },
       "currentSequence",
       [&](QDialog*) {
         // The letter makes this value the only one that is not a number. The second field gets a
         // valid 1201 and holds the focus at Enter, so the focus must move back to the first.
         Retype(QStringLiteral("15a0"));
         Press(Qt::Key_Tab);
         Retype(QStringLiteral("1201"));
         Press(Qt::Key_Return);
       },
       QStringLiteral("Los valores deben ser numéricos"),
       "currentSequence",
       {{"currentSequence", QStringLiteral("15a0")}, {"initialSequence", QStringLiteral("1201")}}},
      {"void_reason",
       [&] {
         // The sale is first taken to "AUTORIZADO" through the fake authority, so the void form
         // opens over an authorized invoice.
         ui_.openVoidDialog(AuthorizedSale(customer_));
         return Opened("sriVoidForm");
       },
       "voidReason",
       [&](QDialog*) {
         Write(QStringLiteral("Error en el precio"));
         Press(Qt::Key_Tab);
         Press(Qt::Key_Return);
       },
       QStringLiteral("La contraseña es obligatoria"),
       "voidPassword",
       {{"voidReason", QStringLiteral("Error en el precio")}, {"voidPassword", QString()}}},
      {"recurring_rule",
       [&] {
         components::transaction::NewRecurringForm(ui_.mainWindow, ui_.services.RecurService, ui_.services.AccService,
                                                   ui_.services.CatService, std::nullopt, *ui_.currentUser)
             ->Show();
         return Opened("recurringForm");
       },
       "ruleDescription",
       [&](QDialog*) {
         Write(QStringLiteral("Arriendo oficina"));
         // The comma is what gets refused. It must come back exactly as typed, not rewritten with
         // a point or cleared.
         Next(QStringLiteral("450,00"));
         Press(Qt::Key_Return);
       },
       QStringLiteral("Monto inválido"),
       "ruleAmount",
       {{"ruleDescription", QStringLiteral("Arriendo oficina")}, {"ruleAmount", QStringLiteral("450,00")}}},
      {"reconciliation_adjustment",
       [&] {
         // A lower bank balance: an expense, which a cashier may not enter.
         domain::Reconciliation reconciliation;
         reconciliation.AccountID = InsertAccount("Banco Austro");
         reconciliation.EndDate = *base::Date::FromYmd(2025, 3, 31);
         reconciliation.Difference = *base::Decimal::Parse("-45.30");
         components::transaction::NewAdjustmentTransactionDialog(ui_.mainWindow, loggers_.error,
                                                                 ui_.services.TxService, ui_.services.CatService,
                                                                 reconciliation, {}, Cashier())
             ->Show();
         QDialog* form = Opened("adjustmentDialog");
         auto* category = form->findChild<QLabel*>(QStringLiteral("adjustmentCategory"));
         // The category shows up some time after the dialog does; waiting for it keeps the keys
         // from running ahead of a form that is still filling.
         EXPECT_TRUE(WaitUntil([&] { return category->text() == QStringLiteral("Ajuste por Reconciliación"); }));
         return form;
       },
       "adjustmentDescription",
       [&](QDialog* form) {
         Retype(QStringLiteral("Ajuste de caja de marzo"));
         // Enter is pressed on the button, so finding the focus in the description later proves
         // that the form moved it there. A failed assertion leaves only this lambda; the loop then
         // fails while waiting for the error.
         ASSERT_TRUE(TabTo(qobject_cast<components::FormDialog*>(form)->ConfirmButton()));
         Press(Qt::Key_Return);
       },
       QStringLiteral("Error al crear la transacción de ajuste: el usuario no tiene permiso para registrar gastos"),
       "adjustmentDescription",
       {{"adjustmentDescription", QStringLiteral("Ajuste de caja de marzo")}}},
      {"sale_reimbursement",
       [&] {
         // The callback is the only way the document would leave the dialog, so a call to it is
         // itself the failure.
         components::transaction::NewReimbursementDialog(ui_.mainWindow, [](const domain::Reimbursement&) {
           ADD_FAILURE() << "a refused document is not added";
         })->Show();
         return Opened("reimbursementDialog");
       },
       "reimbursementIdType",
       [&](QDialog*) {
         // Passes over the type of identification and fills the number, leaving the authorization
         // empty. The focus must then go forward to that empty field.
         Next(QStringLiteral("1790011223001"));
         Press(Qt::Key_Return);
       },
       QStringLiteral("RUC y Autorización son obligatorios"),
       "reimbursementAuthorization",
       {{"reimbursementId", QStringLiteral("1790011223001")}, {"reimbursementAuthorization", QString()}}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages pile up in the presenter, and the checks below expect exactly one error, that of
    // this case.
    presenter_->seen.clear();
    QDialog* opened = c.open();
    ASSERT_NE(opened, nullptr);
    // Turns null if the dialog is deleted. The raw pointer is used again only after the wait below
    // has shown the form to be alive and visible.
    QPointer<QDialog> form = opened;
    EXPECT_EQ(FocusName().toStdString(), c.first_field) << "the form opens in its first field";
    c.type(opened);

    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{c.error});
    // A form that does not return fails its own case only; the loop goes on with the next one.
    if (!WaitUntil([&] { return !form.isNull() && form->isVisible(); })) {
      ADD_FAILURE() << "the same form, back after the error";
      continue;
    }
    Activate(opened);
    EXPECT_EQ(FocusName().toStdString(), c.focused) << "at the field to correct";
    for (const auto& [field, text] : c.kept) EXPECT_EQ(Shown(opened, field), text) << field;
    Screen(opened, c.name);
    // The form must be gone before the next case opens its own, or it could still hold the focus
    // that case checks.
    Press(Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return form.isNull() || !form->isVisible(); }));
  }
  EXPECT_EQ(Scalar("SELECT initial_sequence FROM emission_points WHERE receipt_type = '01'"), "12");
  // Not a plain count, because the void case leaves its authorized sale in the table. That sale
  // must not be voided, and no adjustment may exist.
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions WHERE is_voided OR description LIKE 'Ajuste%'"), "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM recurring_transactions"), "0");
}

TEST_P(KeptFormsTest, TheEmissionPromptCannotBeSentWithoutAPassword) {
  QDialog* voucher = OpenVoucher(NewSale(customer_));
  ASSERT_NE(voucher, nullptr);
  Button(voucher, "emitInvoiceButton")->click();
  // The cast gives null for a dialog of another type as well, so the assertion below covers both a
  // missing prompt and a wrong one.
  QPointer<components::FormDialog> prompt = qobject_cast<components::FormDialog*>(Opened("emissionPrompt"));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Seguridad"));
  EXPECT_EQ(FocusName(), QStringLiteral("signaturePassword"));
  EXPECT_FALSE(prompt->ConfirmButton()->isEnabled());
  // Tries the keyboard way round the disabled button: Enter in the field must not submit either.
  Press(Qt::Key_Return);
  ASSERT_TRUE(!prompt.isNull() && prompt->isVisible()) << "Enter with no password sends nothing";
  Screen(prompt, "emission_prompt_empty");

  Write(QStringLiteral("clave"));
  EXPECT_TRUE(prompt->ConfirmButton()->isEnabled());
  // One Backspace for each of the five letters of "clave", so the button is seen to follow the
  // text both ways.
  for (int typed = 0; typed < 5; ++typed) Press(Qt::Key_Backspace);
  EXPECT_FALSE(prompt->ConfirmButton()->isEnabled()) << "emptied again";
  Press(Qt::Key_Escape);
  // Looks past the dialog: no request reached the fake authority and no receipt was stored, so no
  // emission was started by any of the keys.
  EXPECT_TRUE(sri.Calls().empty());
  EXPECT_EQ(Scalar("SELECT count(*) FROM electronic_receipts"), "0");
}

// Each test runs twice, with "dark" or "light" as the ending of its name.
INSTANTIATE_TEST_SUITE_P(Themes, KeptFormsTest, ::testing::Values(kDarkVariant, kLightVariant),
                         [](const ::testing::TestParamInfo<int>& theme) { return Theme(theme.param); });

}  // namespace
}  // namespace sorlen::ui
