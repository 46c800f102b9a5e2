/*
 * Edits an existing user through the common user form. Show builds the form, fills it from the
 * stored user and gives PresentForm a callback; when that runs, HandleSubmit reads the fields and
 * passes the update to RunMasterDataChange along with the texts to report. The widget pointers in
 * fields_ are set by Show, so HandleSubmit depends on Show having run first.
 */
#include "ui/components/user/edit_user_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/components/form_dialog.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::user {

EditUserDialog::EditUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                               std::shared_ptr<UserService> user_service, std::function<void()> callback_action,
                               domain::User current_user, domain::User user_to_edit)
    : main_win_(main_win),
      logger_(std::move(logger)),
      user_service_(std::move(user_service)),
      callback_action_(std::move(callback_action)),
      current_user_(std::move(current_user)),
      user_to_edit_(std::move(user_to_edit)) {}

void EditUserDialog::Show() {
  // Sets the pointers in fields_, which are null until now, so it has to come before the calls
  // that fill the widgets.
  FormDialog* form = NewUserFormDialog(main_win_, QStringLiteral("Editar Usuario"), fields_);
  fields_.username->setText(QString::fromStdString(user_to_edit_.Username));
  fields_.first_name->setText(QString::fromStdString(user_to_edit_.FirstName));
  fields_.last_name->setText(QString::fromStdString(user_to_edit_.LastName));
  fields_.role->setCurrentText(QString::fromStdString(user_to_edit_.Role));
  // The callback owns a shared_ptr to this object, which keeps it alive after Show returns and the
  // caller drops its own reference.
  form->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->HandleSubmit(std::move(back)); });
}

void EditUserDialog::HandleSubmit(std::shared_ptr<FormReturn> back) {
  // The work captures copies of the service, the id, the typed texts and the acting user, so it
  // reads neither the widgets nor this object when it runs.
  RunMasterDataChange(
      main_win_, QStringLiteral("Por favor espere..."),
      [service = user_service_, id = user_to_edit_.ID, input = fields_.Input(),
       acting = current_user_](const base::Context& ctx) {
        return service->UpdateUser(ctx, id, input.username.toStdString(), input.password.toStdString(),
                                   input.first_name.toStdString(), input.last_name.toStdString(),
                                   input.role.toStdString(), acting);
      },
      ChangeReport{
          .failure_text = UpdateFailureText,
          .log_failure = [logger = logger_](const base::Error& error) {
            // The log gets the error's own message, while the person gets UpdateFailureText, which
            // words the known refusals in Spanish.
            logger->Println("Error updating user:", error.Message());
          },
          .success_title = QStringLiteral("Éxito"),
          .success_text = QStringLiteral("Usuario actualizado correctamente."),
          .form = std::move(back),
      },
      callback_action_);
}

std::shared_ptr<EditUserDialog> NewEditUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                  std::shared_ptr<UserService> user_service,
                                                  std::function<void()> callback_action, domain::User current_user,
                                                  domain::User user_to_edit) {
  return std::make_shared<EditUserDialog>(main_win, std::move(logger), std::move(user_service),
                                          std::move(callback_action), std::move(current_user),
                                          std::move(user_to_edit));
}

}  // namespace sorlen::ui::components::user
