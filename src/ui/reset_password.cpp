// Recovering an administrator's password from the login window. Before any administrator is
// listed the person proves the right to it with the database password of the configuration,
// which the user service checks.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/ui_thread.h"
#include "ui/components/user/user_refusals.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Limits the ResetPassword call only; listing the administrators runs with a plain background
// context.
constexpr std::chrono::seconds kResetTimeout{10};
// Counted in Unicode code points. The refusal text in resetPassword() spells out the number 8, so
// change both together.
constexpr int kMinPasswordLength = 8;

QLineEdit* NewPasswordEntry(QWidget* parent, const QString& name) {
  auto* entry = new QLineEdit(parent);
  entry->setObjectName(name);
  entry->setEchoMode(QLineEdit::Password);
  return entry;
}

}  // namespace

// First step of the recovery: the proof typed here goes to listAdminsForReset(), which on success
// opens showResetPasswordDialog(), whose answer ends in resetPassword().
void UI::askResetProof(QWidget* window) {
  auto* dialog = new components::FormDialog(QStringLiteral("Verificar Identidad"), QStringLiteral("Continuar"),
                                            QStringLiteral("Cancelar"), window);
  dialog->setObjectName(QStringLiteral("resetProofDialog"));
  auto* note = new QLabel(QStringLiteral("Para restablecer la contraseña de un administrador, escribe la "
                                         "contraseña de la base de datos indicada en la configuración."),
                          dialog->Form());
  note->setWordWrap(true);
  dialog->Form()->AddRow(QString(), note);
  QLineEdit* proof = NewPasswordEntry(dialog->Form(), QStringLiteral("resetProof"));
  dialog->Form()->AddRow(QStringLiteral("Contraseña de la base de datos"), proof);
  dialog->resize(460, 220);
  // The login window may be gone by the time the dialog is answered; the guard is then null and
  // the recovery stops quietly.
  QPointer<QWidget> guard = window;
  dialog->Present([this, guard, proof](bool confirmed) {
    if (!confirmed || !guard) return;
    listAdminsForReset(guard, proof->text().toStdString());
  });
}

// Asks the service on a worker, so the window stays responsive, and handles the answer back on the
// UI thread, where widgets may be touched.
void UI::listAdminsForReset(QWidget* window, const std::string& proof) {
  QPointer<QObject> receiver = window;
  auto users = services.UserService;
  components::RunInWorker([this, receiver, users, proof] {
    auto admins = users->GetAdminUsers(base::Context::Background(), proof);
    components::RunOnUiThread(receiver, [this, receiver, admins, proof] {
      // The guarded pointer is kept as a QObject for RunOnUiThread(), so it is cast back to the
      // widget the dialogs need as parent.
      auto* window = qobject_cast<QWidget*>(receiver.data());
      // A refused proof says why; anything else lists nobody.
      if (!admins && admins.error().Is(base::ErrorKind::PermissionDenied)) {
        components::ShowError(window, admins.error());
        return;
      }
      // Other failures and an empty list share one message. Past this point the list has at least
      // one administrator, which the next dialog counts on when it selects the first entry.
      if (!admins || admins->empty()) {
        components::ShowError(window, QStringLiteral("No se encontraron administradores para recuperar."));
        return;
      }
      showResetPasswordDialog(window, *admins, proof);
    });
  });
}

// The proof is carried along because ResetPassword() asks for it again together with the new
// password; having passed the listing is not enough.
void UI::showResetPasswordDialog(QWidget* parent, const std::vector<domain::User>& admins, const std::string& proof) {
  auto* dialog = new components::FormDialog(QStringLiteral("Restablecer Contraseña"), QStringLiteral("Guardar"),
                                            QStringLiteral("Cancelar"), parent);
  dialog->setObjectName(QStringLiteral("resetPasswordDialog"));
  auto* user_select = new QComboBox(dialog->Form());
  user_select->setObjectName(QStringLiteral("resetUser"));
  for (const domain::User& admin : admins) user_select->addItem(QString::fromStdString(admin.Username));
  user_select->setCurrentIndex(0);
  QLineEdit* password = NewPasswordEntry(dialog->Form(), QStringLiteral("resetNewPassword"));
  QLineEdit* confirmation = NewPasswordEntry(dialog->Form(), QStringLiteral("resetConfirmPassword"));
  dialog->Form()->AddRow(QStringLiteral("Usuario a recuperar"), user_select);
  dialog->Form()->AddRow(QStringLiteral("Nueva Contraseña"), password);
  dialog->Form()->AddRow(QStringLiteral("Confirmar Contraseña"), confirmation);
  dialog->resize(420, 220);
  QPointer<QWidget> guard = parent;
  dialog->Present([this, guard, user_select, password, confirmation, proof](bool confirmed) {
    if (!confirmed || !guard) return;
    // The shown text is the username itself, and it is what identifies the account to the service.
    resetPassword(guard, user_select->currentText().toStdString(), password->text(), confirmation->text(), proof);
  });
}

// Checks the input locally first, so a mismatch or a short password is refused without calling the
// service. Each refusal shows its message and returns with nothing changed.
void UI::resetPassword(QWidget* window, const std::string& username, const QString& password,
                       const QString& confirmation, const std::string& proof) {
  // Compares the exact encoded bytes: an accented letter typed as one character differs from the
  // same letter built from a base and a combining accent.
  if (password.toUtf8() != confirmation.toUtf8()) {
    components::ShowError(window, QStringLiteral("las contraseñas no coinciden"));
    return;
  }
  // toUcs4() counts a character outside the basic plane once, where QString::size() counts it
  // twice: seven emoji of one code point each have size 14 but count as 7 here and are refused.
  if (password.toUcs4().size() < kMinPasswordLength) {
    components::ShowError(window, QStringLiteral("la contraseña debe tener al menos 8 caracteres"));
    return;
  }
  // The call is made directly, not through a worker, so this function continues only once the
  // service has answered or the timeout has ended the call with an error.
  auto reset = services.UserService->ResetPassword(base::Context::Background().WithTimeout(kResetTimeout), username,
                                                   password.toStdString(), proof);
  if (!reset) {
    components::ShowError(window, QStringLiteral("error al actualizar: %1").arg(components::user::UserErrorText(reset.error())));
    return;
  }
  components::ShowInformation(window, QStringLiteral("Éxito"),
                              QStringLiteral("Contraseña actualizada. Ahora puedes iniciar sesión."));
}

}  // namespace sorlen::ui
