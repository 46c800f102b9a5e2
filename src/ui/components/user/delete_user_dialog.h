/*
 * Holds everything one deletion needs: the window to ask over, the service, the acting user and
 * the user to remove. Show puts the question to the person, and ExecuteDelete is the private step
 * behind it. The class derives from enable_shared_from_this, so an instance needs a shared_ptr as
 * owner before it can hand out references to itself.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/user/user_service.h"

namespace sorlen::ui::components::user {

// Deletes a user on behalf of the acting user once the person confirms.
class DeleteUserDialog : public std::enable_shared_from_this<DeleteUserDialog> {
 public:
  DeleteUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger, std::shared_ptr<UserService> service,
                   std::function<void()> callback_action, domain::User user_to_delete, domain::User current_user);

  // Asks "Confirmar Eliminación" and, on yes, deletes; returns at once.
  void Show();

 private:
  void ExecuteDelete();

  // Turns null by itself when the window is destroyed, so a dialog that outlives its window keeps
  // no dangling pointer.
  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<UserService> service_;
  std::function<void()> callback_action_;
  domain::User user_to_delete_;
  domain::User current_user_;
};

std::shared_ptr<DeleteUserDialog> NewDeleteUserDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                      std::shared_ptr<UserService> service,
                                                      std::function<void()> callback_action,
                                                      domain::User user_to_delete, domain::User current_user);

}  // namespace sorlen::ui::components::user
