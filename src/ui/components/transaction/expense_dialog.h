#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QWidget;

namespace sorlen::ui::components {
class FormDialog;
class FormReturn;
}

namespace sorlen::ui::components::transaction {

class ExpenseFields;

inline constexpr const char* kExpenseSaved = "Gasto registrado correctamente";

// "Registrar Gasto": one expense of the account as a single untaxed amount, with an optional
// attachment and an optional rule that repeats it weekly or monthly. Everything runs on the UI
// thread: both saves share one 15-second deadline.
class AddExpenseDialog : public std::enable_shared_from_this<AddExpenseDialog> {
 public:
  AddExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                   std::shared_ptr<TransactionService> tx_service,
                   std::shared_ptr<RecurringTransactionService> recur_service, CategoryPicker pick_category,
                   std::function<void()> callback, std::int64_t account_id, domain::User current_user);

  // Builds the form, dated today, and opens it over the main window.
  void Show();

 private:
  void Submit(const ExpenseFields& fields, std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<TransactionService> tx_service_;
  std::shared_ptr<RecurringTransactionService> recur_service_;
  CategoryPicker pick_category_;
  std::function<void()> callback_;
  std::int64_t account_id_;
  domain::User current_user_;
};

std::shared_ptr<AddExpenseDialog> NewAddExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                      std::shared_ptr<TransactionService> tx_service,
                                                      std::shared_ptr<RecurringTransactionService> recur_service,
                                                      CategoryPicker pick_category, std::function<void()> callback,
                                                      std::int64_t account_id, domain::User current_user);

}  // namespace sorlen::ui::components::transaction
