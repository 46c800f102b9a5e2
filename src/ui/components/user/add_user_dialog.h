#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/user/user_form.h"
#include "ui/components/user/user_service.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::user {

// Creates a user on behalf of the acting user: the form, then the save behind a busy
// dialog, the result, and the view's reload.
class AddUserDialog : public std::enable_shared_from_this<AddUserDialog> {
 public:
  AddUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger, std::shared_ptr<UserService> user_service,
                std::function<void()> callback_action, domain::User current_user);

  // Opens the form "Crear Usuario" over the main window and returns at once.
  void Show();

 private:
  // Runs once the form was confirmed; a failure brings the form back through `back`.
  void HandleSubmit(std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<UserService> user_service_;
  std::function<void()> callback_action_;
  domain::User current_user_;
  UserFields fields_{};
};

std::shared_ptr<AddUserDialog> NewAddUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                std::shared_ptr<UserService> user_service,
                                                std::function<void()> callback_action, domain::User current_user);

}  // namespace sorlen::ui::components::user
