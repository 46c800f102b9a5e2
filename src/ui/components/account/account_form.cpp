/*
 * Turns the texts of the account form into domain accounts, words the outcome messages and builds
 * the form that creating and editing share. NewAccountFormDialog makes the fields and hands them
 * to AccountForm, which pairs each with its checks. After confirmation AccountFields::Input reads
 * the texts back, and NewAccount or ChangedAccount converts them. The field pointers belong to the
 * dialog, so they must be read while it still exists.
 */
#include "ui/components/account/account_form.h"

#include <QComboBox>
#include <QLineEdit>

#include "application/uivalidators/number_text.h"
#include "ui/components/error_text.h"
#include "ui/components/form_dialog.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::account {

namespace {

using application::uivalidators::UIValidator;

}  // namespace

// The comparison is exact, so "corriente" in lower case also gives "Ahorros".
std::string AccountTypeFor(const QString& text) {
  return text == QLatin1String(kChecking) ? kChecking : kSavings;
}

domain::Account NewAccount(const AccountInput& input) {
  domain::Account account;
  account.Name = input.name.toStdString();
  account.Type = AccountTypeFor(input.type);
  account.Number = input.number.toStdString();
  // Text that does not convert becomes 0 without an error, so the amount's checks have to run
  // before this.
  account.InitialBalance = application::uivalidators::ParseFloatText(input.amount.toStdString()).value_or(0);
  return account;
}

// InitialBalance keeps its default here, so the result is not a full copy of the stored account.
domain::Account ChangedAccount(std::int64_t id, const AccountInput& input) {
  domain::Account account;
  account.ID = id;
  account.Name = input.name.toStdString();
  account.Type = AccountTypeFor(input.type);
  account.Number = input.number.toStdString();
  return account;
}

// The amount goes through NewAccount, so the message shows the number that is sent to be saved:
// 12.5 reads "12.50". One arg call fills all four places in a single pass, so a "%2" typed into
// the name stays as typed.
QString CreatedText(const AccountInput& input) {
  return QStringLiteral("Cuenta: %1 - %2\nTipo: %3\nSaldo inicial: %4\nCreada!")
      .arg(input.name, input.number, input.type, InitialBalanceText(NewAccount(input).InitialBalance));
}

QString CreateFailureText(const base::Error& error) {
  return QStringLiteral("error al crear la cuenta\n\n") + CauseText(error);
}

QString LoadFailureText(const base::Error& error) {
  return QStringLiteral("error al editar la cuenta\n") + CauseText(error);
}

// The fixed text keeps a database failure's details in the log; the service's own words
// follow it, so a refusal (an account that still has transactions) says why.
QString DeleteFailureText(const base::Error& error) {
  return QStringLiteral("error al eliminar la cuenta. Intente otra vez\n\n") + CauseText(error);
}

// QString::number ignores the locale: 1234.5 gives "1234.50", with a point and no grouping.
QString InitialBalanceText(double balance) { return QString::number(balance, 'f', 2); }

UIValidator NameChecks() {
  UIValidator checks;
  checks.Required();
  checks.MinLength(3);
  return checks;
}

// The check converts nothing; the number stays text in the account, so leading zeros are kept.
UIValidator NumberChecks() {
  UIValidator checks;
  checks.Required();
  checks.IsInt();
  return checks;
}

UIValidator TypeChecks() {
  UIValidator checks;
  checks.Required();
  return checks;
}

UIValidator AmountChecks() {
  UIValidator checks;
  checks.Required();
  checks.IsAmount();
  return checks;
}

// The first item added becomes the current one, so the order of the list sets the default.
QComboBox* NewTypeSelect(QWidget* parent) {
  auto* select = new QComboBox(parent);
  select->setSizePolicy(QSizePolicy::Expanding, select->sizePolicy().verticalPolicy());
  select->addItems({QString::fromLatin1(kSavings), QString::fromLatin1(kChecking)});
  return select;
}

// `number` is the last parameter but the second row. It has the same type as `name`, so swapping
// the two would compile and put each under the wrong label and checks.
void AccountForm(ValidatedForm* form, QLineEdit* name, QComboBox* type, QWidget* amount, QLineEdit* number) {
  form->AddRow(QStringLiteral("Nombre"), name, CheckWith(NameChecks()));
  form->AddRow(QStringLiteral("Número"), number, CheckWith(NumberChecks()));
  form->AddRow(QStringLiteral("Tipo"), type, CheckWith(TypeChecks()));
  // A label gets no check: the form checks only text fields.
  form->AddRow(QStringLiteral("Monto Inicial"), amount, CheckWith(AmountChecks()));
}

AccountInput AccountFields::Input() const {
  AccountInput input{.name = name->text(), .type = type->currentText(), .number = number->text(), .amount = {}};
  // On the edit form the cast gives null for the label and the amount stays empty, which
  // ChangedAccount never reads.
  if (auto* entry = qobject_cast<QLineEdit*>(amount)) input.amount = entry->text();
  return input;
}

FormDialog* NewAccountFormDialog(QWidget* parent, const QString& title, QWidget* amount, AccountFields& fields) {
  auto* dialog = new FormDialog(title, QStringLiteral("Guardar"), QStringLiteral("Cancelar"), parent);
  dialog->resize(480, 300);
  dialog->AskBeforeDiscarding();
  // Ownership passes to the dialog here, so callers create `amount` without a parent and do not
  // delete it.
  amount->setParent(dialog);
  amount->setObjectName(QStringLiteral("accountAmount"));
  fields = AccountFields{.name = new QLineEdit(dialog), .type = NewTypeSelect(dialog), .amount = amount,
                         .number = new QLineEdit(dialog)};
  fields.name->setObjectName(QStringLiteral("accountName"));
  fields.type->setObjectName(QStringLiteral("accountType"));
  fields.number->setObjectName(QStringLiteral("accountNumber"));
  AccountForm(dialog->Form(), fields.name, fields.type, fields.amount, fields.number);
  return dialog;
}

}  // namespace sorlen::ui::components::account
