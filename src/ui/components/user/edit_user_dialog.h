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

// Changes a user on behalf of the acting user; every change sets a new password.
class EditUserDialog : public std::enable_shared_from_this<EditUserDialog> {
 public:
  EditUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger, std::shared_ptr<UserService> user_service,
                 std::function<void()> callback_action, domain::User current_user, domain::User user_to_edit);

  // Opens the form "Editar Usuario" filled with the user (the password empty) over the main
  // window and returns at once.
  void Show();

 private:
  // Runs once the form was confirmed; a failure brings the form back through `back`.
  void HandleSubmit(std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<UserService> user_service_;
  std::function<void()> callback_action_;
  domain::User current_user_;
  domain::User user_to_edit_;
  UserFields fields_{};
};

std::shared_ptr<EditUserDialog> NewEditUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                  std::shared_ptr<UserService> user_service,
                                                  std::function<void()> callback_action, domain::User current_user,
                                                  domain::User user_to_edit);

}  // namespace sorlen::ui::components::user
