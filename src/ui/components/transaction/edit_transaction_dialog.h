#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/category.h"
#include "domain/issuer.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/add_transaction_dialog.h"
#include "ui/components/transaction/sale_form_dialog.h"

class QWidget;

namespace sorlen::ui::components::category {
class CategorySearchDialog;
}

namespace sorlen::ui::components::transaction {

// Changes a stored sale while its receipt is open: date, income category, attachment, lines,
// payment data and the business type's billing fields. It loads the sale on a worker, shows the
// entry dialog's tabs and totals, recomputes the amounts from the lines and the stored
// reimbursed documents on save, and stores them on a worker. The number stays unless the
// service renumbers the sale (another month or year).
class EditTransactionDialog : public std::enable_shared_from_this<EditTransactionDialog> {
 public:
  EditTransactionDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger, SaleServices services,
                        std::function<void()> callback, std::int64_t transaction_id, std::int64_t account_id,
                        domain::User current_user);

  // Loads behind "Cargando..." and opens the form, or shows the load error and opens nothing.
  void Show();

  // The open form, or null.
  SaleFormDialog* Form() const { return form_; }
  void HandleCategorySelect(const domain::Category& category);

 private:
  struct Loaded {
    domain::Transaction sale;
    std::vector<domain::TransactionItem> items;
    std::vector<domain::Category> categories;
    std::optional<domain::Issuer> issuer;
  };

  void Open(Loaded loaded);
  void Fill(const Loaded& loaded);
  void RefreshCustomer(std::int64_t customer_id);
  void UpdateTotals();
  bool CountsAsExpense() const;
  // A refused sale brings the form back through `back`, as the person left it.
  void Submit(SaleEntry entry, std::shared_ptr<FormReturn> back);

  QPointer<QWidget> main_window_;
  std::shared_ptr<logging::Logger> logger_;
  SaleServices services_;
  std::function<void()> callback_;
  std::int64_t transaction_id_;
  std::int64_t account_id_;
  domain::User current_user_;
  std::shared_ptr<category::CategorySearchDialog> category_search_;
  QPointer<SaleFormDialog> form_;
  std::string number_;
  std::vector<domain::Category> categories_;
  std::vector<domain::Reimbursement> reimbursements_;  // kept as stored
  std::int64_t selected_category_id_ = 0;
};

std::shared_ptr<EditTransactionDialog> NewEditTransactionDialog(QWidget* main_window,
                                                                std::shared_ptr<logging::Logger> logger,
                                                                SaleServices services, std::function<void()> callback,
                                                                std::int64_t transaction_id, std::int64_t account_id,
                                                                domain::User current_user);

}  // namespace sorlen::ui::components::transaction
