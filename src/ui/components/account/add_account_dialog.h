#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "logging/logger.h"
#include "ui/components/account/account_form.h"
#include "ui/components/account/account_service.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::account {

// Creates an account: the form, then the save behind a busy dialog, the result, and the
// view's reload.
class AddAccountDialog : public std::enable_shared_from_this<AddAccountDialog> {
 public:
  AddAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger, std::shared_ptr<AccountService> service,
                   std::function<void()> callback_action);

  // Opens the form "Crear Cuenta" over the main window and returns at once.
  void Show();

 private:
  // Runs once the form was confirmed; a failure brings the form back through `back`.
  void HandleSubmit(std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<AccountService> service_;
  std::function<void()> callback_action_;
  AccountFields fields_{};
};

std::shared_ptr<AddAccountDialog> NewAddAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                      std::shared_ptr<AccountService> service,
                                                      std::function<void()> callback_action);

}  // namespace sorlen::ui::components::account
