/*
 * Collects a new account in a form and sends it to the service. Show builds the form and fills
 * fields_, confirmation leads to HandleSubmit, and RunMasterDataChange gets the save, the messages
 * and the reload callback. The callbacks hold shared pointers, so the object outlives the call
 * that opened it.
 */
#include "ui/components/account/add_account_dialog.h"

#include <QComboBox>
#include <QLineEdit>

#include "ui/components/form_dialog.h"
#include "ui/components/master_data_change.h"

namespace sorlen::ui::components::account {

AddAccountDialog::AddAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                   std::shared_ptr<AccountService> service, std::function<void()> callback_action)
    : main_win_(main_win),
      logger_(std::move(logger)),
      service_(std::move(service)),
      callback_action_(std::move(callback_action)) {}

void AddAccountDialog::Show() {
  // This call sets fields_, so it has to precede any use of the field pointers.
  FormDialog* form = NewAccountFormDialog(main_win_, QStringLiteral("Crear Cuenta"), new QLineEdit(), fields_);
  fields_.type->setCurrentText(QString::fromLatin1(kSavings));
  // Capturing `self` keeps this object alive while the form is open, even if the caller drops its
  // pointer right after Show.
  form->PresentForm(
      [self = shared_from_this()](std::shared_ptr<FormReturn> back) { self->HandleSubmit(std::move(back)); });
}

// The texts are read once, so the saved account and the success message come from the same input.
void AddAccountDialog::HandleSubmit(std::shared_ptr<FormReturn> back) {
  const AccountInput input = fields_.Input();
  // The lambda owns its copy of the account and is mutable because CreateNewAccount takes a
  // non-const reference.
  RunMasterDataChange(
      main_win_, QStringLiteral("Espere"),
      [service = service_, account = NewAccount(input)](const base::Context& ctx) mutable {
        return service->CreateNewAccount(ctx, account);
      },
      ChangeReport{
          .failure_text = CreateFailureText,
          .log_failure = [logger = logger_](const base::Error& error) {
            logger->Println("Error creating account:", error.Message());
          },
          .success_title = QStringLiteral("Cuenta Creada"),
          .success_text = CreatedText(input),
          .form = std::move(back),
      },
      callback_action_);
}

// shared_from_this in Show needs an object already owned by a shared_ptr, which make_shared
// provides.
std::shared_ptr<AddAccountDialog> NewAddAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                      std::shared_ptr<AccountService> service,
                                                      std::function<void()> callback_action) {
  return std::make_shared<AddAccountDialog>(main_win, std::move(logger), std::move(service),
                                            std::move(callback_action));
}

}  // namespace sorlen::ui::components::account
