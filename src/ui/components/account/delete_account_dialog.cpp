/*
 * Asks for confirmation and then has the service delete one account by its id. Show only opens the
 * question; a yes leads to ExecuteDelete, which hands the deletion, the failure wording and the
 * reload callback to RunMasterDataChange. No form is involved, so there is nothing to reopen after
 * a failure.
 */
#include "ui/components/account/delete_account_dialog.h"

#include "ui/components/account/account_form.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::account {

DeleteAccountDialog::DeleteAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                         std::shared_ptr<AccountService> service,
                                         std::function<void()> callback_action, std::int64_t account_id)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)),
      account_id_(account_id) {}

// The answer arrives in the callback, after Show may have returned, so the callback holds `self`
// to keep the object alive until then. A no ends there, without touching the service or running
// the reload.
void DeleteAccountDialog::Show() {
  ShowConfirmation(main_win_, QStringLiteral("Confirmar Eliminación"),
                   QStringLiteral("¿Está seguro de que desea eliminar la cuenta? Esta acción no se puede deshacer.\n"),
                   [self = shared_from_this()](bool yes) {
                     if (yes) self->ExecuteDelete();
                   });
}

// The lambdas take copies of the id, the service and the logger rather than `this`, so they do not
// depend on how long this object lives.
void DeleteAccountDialog::ExecuteDelete() {
  const std::int64_t id = account_id_;
  // Both success texts are left empty, unlike when an account is created or edited; the callback
  // is still passed on for the reload.
  RunMasterDataChange(
      main_win_, QStringLiteral("Eliminando..."),
      [service = service_, id](const base::Context& ctx) { return service->DeleteAccount(ctx, id); },
      ChangeReport{
          .failure_text = DeleteFailureText,
          .log_failure = [logger = logger_, id](const base::Error& error) {
            logger->Printf("Error deleting account %ld: %s", id, error.Message());
          },
          .success_title = {},
          .success_text = {},
      },
      callback_action_);
}

// Create the object through this function: Show calls shared_from_this, which throws
// std::bad_weak_ptr when no shared_ptr owns the object.
std::shared_ptr<DeleteAccountDialog> NewDeleteAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                            std::shared_ptr<AccountService> service,
                                                            std::function<void()> callback_action,
                                                            std::int64_t account_id) {
  return std::make_shared<DeleteAccountDialog>(main_win, std::move(logger), std::move(service),
                                               std::move(callback_action), account_id);
}

}  // namespace sorlen::ui::components::account
