/*
 * Declares the confirm-then-delete step for a single account. An instance is bound to one account
 * id at construction and keeps itself alive through shared ownership while its question is open,
 * so a caller can create it, call Show and let go.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "logging/logger.h"
#include "ui/components/account/account_service.h"


namespace sorlen::ui::components::account {

// Deletes an account once the person confirms.
class DeleteAccountDialog : public std::enable_shared_from_this<DeleteAccountDialog> {
 public:
  DeleteAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                      std::shared_ptr<AccountService> service, std::function<void()> callback_action,
                      std::int64_t account_id);

  // Asks "Confirmar Eliminación" and, on yes, deletes; returns at once.
  void Show();

 private:
  // Reached only from a yes in the confirmation, as it asks nothing itself.
  void ExecuteDelete();

  // Does not own the window; the pointer turns null if the window is destroyed first.
  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<AccountService> service_;
  std::function<void()> callback_action_;
  std::int64_t account_id_;
};

std::shared_ptr<DeleteAccountDialog> NewDeleteAccountDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                            std::shared_ptr<AccountService> service,
                                                            std::function<void()> callback_action,
                                                            std::int64_t account_id);

}  // namespace sorlen::ui::components::account
