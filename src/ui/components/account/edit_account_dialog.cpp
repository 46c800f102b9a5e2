/*
 * Loads a stored account, shows it in the shared form and saves the changes. Show fetches the
 * account behind a busy dialog, ShowEditForm fills the fields, and HandleSubmit sends name, type
 * and number to the service. The initial balance is displayed but takes no part in the update.
 * Each stage holds a shared pointer to the object or copies what it needs, so the caller need not
 * keep it.
 */
#include "ui/components/account/edit_account_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/components/busy_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/form_dialog.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::account {

EditAccountDialog::EditAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                     std::shared_ptr<AccountService> service, std::function<void()> callback_action,
                                     std::int64_t account_id)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)),
      account_id_(account_id) {}

// The form opens only after the load succeeds, so it starts from what the service holds now and
// not from a row in a list that may be older.
void EditAccountDialog::Show() {
  auto self = shared_from_this();
  RunBehindBusyDialog<domain::Account>(
      main_win_, QStringLiteral("Cargando Cuenta..."), kMasterDataTimeout,
      [self](const base::Context& ctx) { return self->service_->GetAccountByID(ctx, self->account_id_); },
      [self](base::Result<domain::Account> account) {
        // A failed load is logged and shown, and no form opens.
        if (!account) {
          self->logger_->Println("Error getting account by ID:", account.error().Message());
          ShowError(self->main_win_, LoadFailureText(account.error()));
          return;
        }
        self->ShowEditForm(*account);
      });
}

void EditAccountDialog::ShowEditForm(const domain::Account& account) {
  // A label instead of an entry makes the balance read-only: the form does not check it and
  // AccountFields::Input skips it. It gets its parent in the next call.
  auto* balance = new QLabel(InitialBalanceText(account.InitialBalance));
  FormDialog* form = NewAccountFormDialog(main_win_, QStringLiteral("Editar Cuenta"), balance, fields_);
  fields_.name->setText(QString::fromStdString(account.Name));
  // The select is not editable, so this picks the matching item; a text outside the list would
  // leave it at "Ahorros".
  fields_.type->setCurrentText(QString::fromStdString(account.Type));
  fields_.number->setText(QString::fromStdString(account.Number));
  form->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->HandleSubmit(std::move(back)); });
}

// Runs after the form is confirmed, with the id given at construction, since the form itself has
// no id field.
void EditAccountDialog::HandleSubmit(std::shared_ptr<FormReturn> back) {
  const std::int64_t id = account_id_;
  RunMasterDataChange(
      main_win_, QStringLiteral("Guardando Cambios..."),
      [service = service_, account = ChangedAccount(id, fields_.Input())](const base::Context& ctx) {
        return service->UpdateAccount(ctx, account);
      },
      ChangeReport{
          .failure_text = [](const base::Error& error) { return ErrorText(error); },
          .log_failure = [logger = logger_, id](const base::Error& error) {
            logger->Printf("Error updating account %ld: %s", id, error.Message());
          },
          .success_title = QStringLiteral("Éxito"),
          .success_text = QStringLiteral("Los cambios han sido guardados."),
          .form = std::move(back),
      },
      callback_action_);
}

// Returns shared ownership because Show and ShowEditForm both call shared_from_this.
std::shared_ptr<EditAccountDialog> NewEditAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                        std::shared_ptr<AccountService> service,
                                                        std::function<void()> callback_action,
                                                        std::int64_t account_id) {
  return std::make_shared<EditAccountDialog>(main_win, std::move(logger), std::move(service),
                                             std::move(callback_action), account_id);
}

}  // namespace sorlen::ui::components::account
