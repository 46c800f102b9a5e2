#pragma once

#include <QString>
#include <cstdint>
#include <string>

#include "application/uivalidators/ui_validator.h"
#include "base/error.h"
#include "domain/account.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace sorlen::ui::components {
class FormDialog;
class ValidatedForm;
}

namespace sorlen::ui::components::account {

inline constexpr const char* kSavings = "Ahorros";
inline constexpr const char* kChecking = "Corriente";

// The texts of the account form as the person left them.
struct AccountInput {
  QString name;
  QString type;
  QString number;
  QString amount;  // the initial amount; only the create form has it
};

// "Corriente" for exactly that text, "Ahorros" for any other.
std::string AccountTypeFor(const QString& text);
// The account to create. The amount's checks guarantee that it converts.
domain::Account NewAccount(const AccountInput& input);
// The change of a stored account: name, type and number; the initial balance is no part of it.
domain::Account ChangedAccount(std::int64_t id, const AccountInput& input);

// "Cuenta: <name> - <number>\nTipo: <type as chosen>\nSaldo inicial: <amount, 2 decimals>\nCreada!"
QString CreatedText(const AccountInput& input);
QString CreateFailureText(const base::Error& error);
QString LoadFailureText(const base::Error& error);
QString DeleteFailureText(const base::Error& error);
// The read-only initial balance of the edit form, with two decimals.
QString InitialBalanceText(double balance);

// The field checks, in their order.
application::uivalidators::UIValidator NameChecks();
application::uivalidators::UIValidator NumberChecks();
application::uivalidators::UIValidator TypeChecks();
application::uivalidators::UIValidator AmountChecks();

// The type field: "Ahorros" or "Corriente", nothing else (a typed type would be stored as "Ahorros").
QComboBox* NewTypeSelect(QWidget* parent);

// Adds the rows "Nombre", "Número", "Tipo" and "Monto Inicial", each text field with its
// checks. `amount` is an entry on the create form and a read-only label on the edit form.
void AccountForm(ValidatedForm* form, QLineEdit* name, QComboBox* type, QWidget* amount, QLineEdit* number);

// The fields of an open account form.
struct AccountFields {
  QLineEdit* name;
  QComboBox* type;
  QWidget* amount;
  QLineEdit* number;

  // The texts as they stand; the amount only when it is an entry.
  AccountInput Input() const;
};

// The 480 x 300 form dialog "Guardar"/"Cancelar" titled `title` over `parent`, holding the
// AccountForm of new fields (the type at "Ahorros") and `amount`, which becomes the dialog's
// child. Not opened yet.
FormDialog* NewAccountFormDialog(QWidget* parent, const QString& title, QWidget* amount, AccountFields& fields);

}  // namespace sorlen::ui::components::account
