#pragma once

#include <QString>

#include "application/uivalidators/ui_validator.h"
#include "base/error.h"
#include "domain/user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace sorlen::ui::components {
class FormDialog;
}

namespace sorlen::ui::components::user {

// The role a new user starts with.
inline constexpr const char* kDefaultRole = "Cajero";

// The texts of the user form as the person left them.
struct UserInput {
  QString username;
  QString password;
  QString first_name;
  QString last_name;
  QString role;
};

// What a role may do, by its exact text; a hint for any other text.
QString RoleDescription(const QString& role);

QString CreateFailureText(const base::Error& error);
QString UpdateFailureText(const base::Error& error);
QString DeleteFailureText(const base::Error& error);
QString DeleteQuestion(const domain::User& user);

// The field checks, in their order.
application::uivalidators::UIValidator UsernameChecks();
application::uivalidators::UIValidator PasswordChecks();
// The names and the role: something besides blanks.
application::uivalidators::UIValidator RequiredChecks();

// The fields of an open user form.
struct UserFields {
  QLineEdit* username;
  QLineEdit* password;
  QLineEdit* first_name;
  QLineEdit* last_name;
  QComboBox* role;
  QLabel* role_description;

  UserInput Input() const;
};

// The 450 x 400 form dialog "Guardar"/"Cancelar" titled `title` over `parent` with the rows
// "Usuario", "Contraseña" (hidden text), "Nombre", "Apellido" and "Rol": a select of "Admin",
// "Supervisor" and "Cajero" that takes any text, starting at "Cajero", with the description
// of the role under it, following every change. Escape asks before dropping typed data. Not
// opened yet.
FormDialog* NewUserFormDialog(QWidget* parent, const QString& title, UserFields& fields);

}  // namespace sorlen::ui::components::user
