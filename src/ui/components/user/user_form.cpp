/*
 * Builds the form for a user's data and supplies the texts and checks that go with it.
 * NewUserFormDialog creates the widgets, hands them back through its fields argument and returns
 * the dialog unopened; the caller keeps the UserFields and calls Input later to read what was
 * typed. The failure texts put a Spanish prefix before the result of UserErrorText.
 */
#include "ui/components/user/user_form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/components/form_dialog.h"
#include "ui/components/select_with_entry.h"
#include "ui/components/user/user_refusals.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::user {

namespace {

using application::uivalidators::UIValidator;

}  // namespace

// The comparison is exact and case-sensitive: "Admin" gives the administrator text, while "admin",
// a half-typed "Adm" or an empty field gives the hint at the end.
QString RoleDescription(const QString& role) {
  if (role == QLatin1String("Admin")) {
    return QStringLiteral("Control total: Configuración SRI, Usuarios, Reportes y Finanzas.");
  }
  if (role == QLatin1String("Supervisor")) {
    return QStringLiteral("Gestión Táctica: Reportes, Reconciliación y Anulaciones. Sin acceso a configuración.");
  }
  if (role == QLatin1String("Cajero")) {
    return QStringLiteral("Operativo: Ventas y Clientes. Sin acceso a reportes financieros.");
  }
  return QStringLiteral("Seleccione un rol para ver sus permisos.");
}

QString CreateFailureText(const base::Error& error) { return QStringLiteral("error creando usuario: ") + UserErrorText(error); }

QString UpdateFailureText(const base::Error& error) {
  return QStringLiteral("error editando usuario: ") + UserErrorText(error);
}

// For the service message "user not found" the result is "error eliminando usuario: el usuario ya
// no existe".
QString DeleteFailureText(const base::Error& error) {
  return QStringLiteral("error eliminando usuario: ") + UserErrorText(error);
}

QString DeleteQuestion(const domain::User& user) {
  return QStringLiteral("¿Está seguro de que desea eliminar al usuario '%1'?").arg(QString::fromStdString(user.Username));
}

// The order of the calls is the order of the checks, so an empty name meets Required before the
// length.
UIValidator UsernameChecks() {
  UIValidator checks;
  checks.Required();
  checks.MinLength(3);
  return checks;
}

// The first-run form uses these checks too, so a new length applies there as well. Seven plain
// letters fail and eight pass.
UIValidator PasswordChecks() {
  UIValidator checks;
  checks.Required();
  checks.MinLength(8);
  return checks;
}

UIValidator RequiredChecks() {
  UIValidator checks;
  checks.Required();
  return checks;
}

// Reads through the raw widget pointers, so the form they came from must still exist. The texts
// are returned as typed, without trimming.
UserInput UserFields::Input() const {
  return UserInput{.username = username->text(),
                   .password = password->text(),
                   .first_name = first_name->text(),
                   .last_name = last_name->text(),
                   .role = role->currentText()};
}

FormDialog* NewUserFormDialog(QWidget* parent, const QString& title, UserFields& fields) {
  auto* dialog = new FormDialog(title, QStringLiteral("Guardar"), QStringLiteral("Cancelar"), parent);
  dialog->resize(450, 400);
  dialog->AskBeforeDiscarding();
  // The initialisers have to follow the order in which UserFields declares its members. Each
  // widget gets the dialog as parent, so Qt owns them and the pointers in fields do not.
  fields = UserFields{.username = new QLineEdit(dialog),
                      .password = new QLineEdit(dialog),
                      .first_name = new QLineEdit(dialog),
                      .last_name = new QLineEdit(dialog),
                      .role = new SelectWithEntry({QStringLiteral("Admin"), QStringLiteral("Supervisor"),
                                                   QStringLiteral("Cajero")},
                                                  QString::fromLatin1(kDefaultRole), dialog),
                      .role_description = new QLabel(dialog)};
  fields.username->setObjectName(QStringLiteral("userUsername"));
  fields.password->setObjectName(QStringLiteral("userPassword"));
  fields.password->setEchoMode(QLineEdit::Password);
  fields.first_name->setObjectName(QStringLiteral("userFirstName"));
  fields.last_name->setObjectName(QStringLiteral("userLastName"));
  fields.role->setObjectName(QStringLiteral("userRole"));
  fields.role->setSizePolicy(QSizePolicy::Expanding, fields.role->sizePolicy().verticalPolicy());
  fields.role_description->setObjectName(QStringLiteral("userRoleDescription"));
  fields.role_description->setWordWrap(true);
  // Set once by hand, because the role already has its starting text before the connection below
  // is made.
  fields.role_description->setText(RoleDescription(fields.role->currentText()));
  // editTextChanged covers typing as well as picking from the list. The lambda copies the label
  // pointer because fields belongs to the caller, and the connection ends with the label.
  QObject::connect(fields.role, &QComboBox::editTextChanged, fields.role_description,
                   [label = fields.role_description](const QString& role) { label->setText(RoleDescription(role)); });

  ValidatedForm* form = dialog->Form();
  form->AddRow(QStringLiteral("Usuario"), fields.username, CheckWith(UsernameChecks()));
  // The password is checked in an edit as well: the field starts empty there, so the form stays
  // invalid until a long enough password is typed.
  form->AddRow(QStringLiteral("Contraseña"), fields.password, CheckWith(PasswordChecks()));
  form->AddRow(QStringLiteral("Nombre"), fields.first_name, CheckWith(RequiredChecks()));
  form->AddRow(QStringLiteral("Apellido"), fields.last_name, CheckWith(RequiredChecks()));
  form->AddRow(QStringLiteral("Rol"), fields.role, CheckWith(RequiredChecks()));
  // The description reads as part of the role's row, under its field.
  form->AddRow(QString(), fields.role_description);
  return dialog;
}

}  // namespace sorlen::ui::components::user
