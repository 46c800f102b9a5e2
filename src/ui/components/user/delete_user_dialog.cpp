/*
 * Asks for confirmation and then deletes one user through the user service, in the name of the
 * acting user. Both users are copied at construction, so the question and the deletion concern the
 * same person even if the list behind the dialog changes. Control goes from Show to ExecuteDelete
 * only on a yes; any other answer ends without a call to the service.
 */
#include "ui/components/user/delete_user_dialog.h"

#include <cstdint>

#include "ui/components/dialog_presenter.h"
#include "ui/components/master_data_change.h"
#include "ui/components/user/user_form.h"

namespace sorlen::ui::components::user {

DeleteUserDialog::DeleteUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                   std::shared_ptr<UserService> service, std::function<void()> callback_action,
                                   domain::User user_to_delete, domain::User current_user)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)),
      user_to_delete_(std::move(user_to_delete)),
      current_user_(std::move(current_user)) {}

// The answer arrives in a callback, which keeps this object alive through a shared pointer. Show
// thus needs an object that a shared_ptr already owns.
void DeleteUserDialog::Show() {
  ShowConfirmation(main_win_, QStringLiteral("Confirmar Eliminación"), DeleteQuestion(user_to_delete_),
                   [self = shared_from_this()](bool yes) {
                     if (yes) self->ExecuteDelete();
                   });
}

void DeleteUserDialog::ExecuteDelete() {
  // Copied to a local so that the deletion and its failure log can each capture the value and need
  // nothing from this object.
  const std::int64_t id = user_to_delete_.ID;
  RunMasterDataChange(
      main_win_, QStringLiteral("Eliminando..."),
      [service = service_, id, acting = current_user_](const base::Context& ctx) {
        return service->DeleteUser(ctx, id, acting);
      },
      ChangeReport{
          .failure_text = DeleteFailureText,
          .log_failure = [logger = logger_, id](const base::Error& error) {
            logger->Printf("Error deleting user %ld: %s", id, error.Message());
          },
          .success_title = QStringLiteral("Usuario Eliminado"),
          .success_text = QStringLiteral("El usuario ha sido eliminado correctamente."),
      },
      callback_action_);
}

// Creates the object under a shared_ptr, which Show relies on.
std::shared_ptr<DeleteUserDialog> NewDeleteUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                      std::shared_ptr<UserService> service,
                                                      std::function<void()> callback_action,
                                                      domain::User user_to_delete, domain::User current_user) {
  return std::make_shared<DeleteUserDialog>(main_win, std::move(logger), std::move(service),
                                            std::move(callback_action), std::move(user_to_delete),
                                            std::move(current_user));
}

}  // namespace sorlen::ui::components::user
