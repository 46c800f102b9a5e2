#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "domain/account.h"
#include "domain/category.h"
#include "domain/recurring_transaction.h"
#include "domain/user.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QTableWidget;

namespace sorlen::ui::components::transaction {

// "Gestor de Transacciones Recurrentes": every rule in a table, with new, edit, pause or
// activate, delete and refresh. Its service calls run on the UI thread without deadlines; it
// stays open until "Cerrar".
class RecurringManagerDialog : public QDialog {
  Q_OBJECT

 public:
  RecurringManagerDialog(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                         std::shared_ptr<AccountService> account_service,
                         std::shared_ptr<CategoryService> category_service, domain::User current_user,
                         std::function<void()> on_transactions_updated);

  // Loads the rules and opens the manager through the presenter.
  void Show();

  void refreshData();
  void onNew();
  void onEdit();
  void onToggle();
  void onDelete();

  QTableWidget* Table() const { return table_; }
  int SelectedRow() const { return selected_row_; }
  const std::vector<domain::RecurringTransaction>& Data() const { return data_; }

 private:
  void openForm(std::optional<domain::RecurringTransaction> item);
  void redraw();

  QPointer<QWidget> window_;
  std::shared_ptr<RecurringTransactionService> service_;
  std::shared_ptr<AccountService> account_service_;
  std::shared_ptr<CategoryService> category_service_;
  std::vector<domain::RecurringTransaction> data_;
  std::vector<domain::Account> accounts_;
  std::vector<domain::Category> categories_;
  QTableWidget* table_ = nullptr;
  int selected_row_ = -1;
  domain::User current_user_;
  std::function<void()> on_transactions_updated_;
};

RecurringManagerDialog* NewRecurringManagerDialog(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                                                  std::shared_ptr<AccountService> account_service,
                                                  std::shared_ptr<CategoryService> category_service,
                                                  domain::User current_user,
                                                  std::function<void()> on_transactions_updated);

}  // namespace sorlen::ui::components::transaction
