#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "domain/category.h"
#include "domain/recurring_transaction.h"
#include "domain/transaction.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QWidget;

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::transaction {

class ExpenseFields;

inline constexpr const char* kExpenseUpdated = "Gasto actualizado correctamente";

// Whether an active rule of the expense's account and category produces it: the descriptions
// are equal, the expense's is the rule's with " (Recurrente)" after it (as the recurring run
// writes it), or it begins with the rule's non-empty description.
bool ProducedByRule(const domain::Transaction& expense, const std::vector<domain::RecurringTransaction>& rules);

// "Editar Gasto": changes a stored expense as one amount. The expense, its category and the
// rules are read on a worker behind "Cargando..."; the save runs on the UI thread. Ticking
// "Gasto Recurrente" for an expense that no rule produces creates a rule from it.
class EditExpenseDialog : public std::enable_shared_from_this<EditExpenseDialog> {
 public:
  EditExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                    std::shared_ptr<TransactionService> tx_service,
                    std::shared_ptr<RecurringTransactionService> recur_service,
                    std::shared_ptr<CategoryService> category_service, CategoryPicker pick_category,
                    std::function<void()> callback, std::int64_t tx_id, std::int64_t account_id,
                    domain::User current_user);

  // Loads the expense, then opens the form; a load error opens no form.
  void Show();

 private:
  struct Loaded {
    domain::Transaction expense;
    std::optional<domain::Category> category;
    bool has_rule = false;
  };

  void ShowForm(const Loaded& loaded);
  void Submit(const ExpenseFields& fields, std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_win_;
  std::shared_ptr<logging::Logger> logger_;
  std::shared_ptr<TransactionService> tx_service_;
  std::shared_ptr<RecurringTransactionService> recur_service_;
  std::shared_ptr<CategoryService> category_service_;
  CategoryPicker pick_category_;
  std::function<void()> callback_;
  std::int64_t tx_id_;
  std::int64_t account_id_;
  domain::User current_user_;
  bool has_rule_ = false;
};

std::shared_ptr<EditExpenseDialog> NewEditExpenseDialog(QWidget* main_win, std::shared_ptr<logging::Logger> logger,
                                                        std::shared_ptr<TransactionService> tx_service,
                                                        std::shared_ptr<RecurringTransactionService> recur_service,
                                                        std::shared_ptr<CategoryService> category_service,
                                                        CategoryPicker pick_category, std::function<void()> callback,
                                                        std::int64_t tx_id, std::int64_t account_id,
                                                        domain::User current_user);

}  // namespace sorlen::ui::components::transaction
