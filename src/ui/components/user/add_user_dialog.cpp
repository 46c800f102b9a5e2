/*
 * Collects a new user's data in a form and, once it is confirmed, sends it to the user service
 * together with the acting user. The input fields are the shared state: Show hands them to the
 * form and HandleSubmit reads them back, so Show has to come first. The outcome is described in a
 * report of texts and a log callback that goes along with the change.
 */
#include "ui/components/user/add_user_dialog.h"

#include "ui/components/form_dialog.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::user {

AddUserDialog::AddUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                             std::shared_ptr<UserService> user_service, std::function<void()> callback_action,
                             domain::User current_user)
    : main_win_(main_win),
      logger_(std::move(logger)),
      user_service_(std::move(user_service)),
      callback_action_(std::move(callback_action)),
      current_user_(std::move(current_user)) {}

// The submit callback holds a shared pointer to this object, so the caller may drop its own after
// Show. The object must already be owned by a shared_ptr, or shared_from_this throws.
void AddUserDialog::Show() {
  FormDialog* form = NewUserFormDialog(main_win_, QStringLiteral("Crear Usuario"), fields_);
  form->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->HandleSubmit(std::move(back)); });
}

void AddUserDialog::HandleSubmit(std::shared_ptr<FormReturn> back) {
  // The input is read while this lambda is built, and everything it needs is captured by value.
  // The save therefore works on what was confirmed, without touching the form's widgets or this
  // object.
  RunMasterDataChange(
      main_win_, QStringLiteral("Por favor espere..."),
      [service = user_service_, input = fields_.Input(), acting = current_user_](const base::Context& ctx) {
        return service->CreateUser(ctx, input.username.toStdString(), input.password.toStdString(),
                                   input.first_name.toStdString(), input.last_name.toStdString(),
                                   input.role.toStdString(), acting);
      },
      ChangeReport{
          .failure_text = CreateFailureText,
          .log_failure = [logger = logger_](const base::Error& error) {
            logger->Println("Error creating user:", error.Message());
          },
          .success_title = QStringLiteral("Éxito"),
          .success_text = QStringLiteral("Usuario creado correctamente."),
          .form = std::move(back),
      },
      callback_action_);
}

std::shared_ptr<AddUserDialog> NewAddUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                std::shared_ptr<UserService> user_service,
                                                std::function<void()> callback_action, domain::User current_user) {
  return std::make_shared<AddUserDialog>(main_win, std::move(logger), std::move(user_service),
                                         std::move(callback_action), std::move(current_user));
}

}  // namespace sorlen::ui::components::user
