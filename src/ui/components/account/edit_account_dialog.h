#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "logging/logger.h"
#include "ui/components/account/account_form.h"
#include "ui/components/account/account_service.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::account {

// Changes the name, type and number of a stored account; its initial balance only shows.
class EditAccountDialog : public std::enable_shared_from_this<EditAccountDialog> {
 public:
  EditAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                    std::shared_ptr<AccountService> service, std::function<void()> callback_action,
                    std::int64_t account_id);

  // Reads the account behind a busy dialog, then opens the form "Editar Cuenta" filled with
  // it; returns at once.
  void Show();

 private:
  void ShowEditForm(const domain::Account& account);
  // Runs once the form was confirmed; a failure brings the form back through `back`.
  void HandleSubmit(std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<AccountService> service_;
  std::function<void()> callback_action_;
  std::int64_t account_id_;
  AccountFields fields_{};
};

std::shared_ptr<EditAccountDialog> NewEditAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                        std::shared_ptr<AccountService> service,
                                                        std::function<void()> callback_action,
                                                        std::int64_t account_id);

}  // namespace sorlen::ui::components::account
