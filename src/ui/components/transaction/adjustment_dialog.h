#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/date.h"
#include "base/decimal.h"
#include "domain/category.h"
#include "domain/report_records.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

namespace sorlen::ui::components {
class FormDialog;
class FormReturn;
}

namespace sorlen::ui::components::transaction {

inline constexpr const char* kAdjustmentCategory = "Ajuste por Reconciliación";

// The category type of the adjustment that meets a reconciliation's difference: "Ingreso" when
// the real balance is higher than the books, "Egreso" otherwise.
std::string AdjustmentType(const base::Decimal& difference);

// "Crear Transacción de Ajuste": posts a reconciliation's difference as one transaction of the
// account, dated the day the dialog opened, in the system category of the matching type. Only
// the description can be changed. The category look-up and the save run on workers.
class AdjustmentDialogHandler : public std::enable_shared_from_this<AdjustmentDialogHandler> {
 public:
  AdjustmentDialogHandler(QWidget* parent, std::shared_ptr<logging::Logger> error_logger,
                          std::shared_ptr<TransactionService> tx_service,
                          std::shared_ptr<CategoryService> cat_service, const domain::Reconciliation& data,
                          std::function<void()> on_confirm, domain::User current_user);

  // Fills the form from the reconciliation and starts the category look-up.
  void prefillForm(const domain::Reconciliation& data);
  void Show();

 private:
  void findAndSetCategory(const std::string& type);
  void submit(std::shared_ptr<FormReturn> back);

  QPointer<FormDialog> dialog_;
  std::shared_ptr<TransactionService> tx_service_;
  std::shared_ptr<CategoryService> cat_service_;
  std::shared_ptr<logging::Logger> error_logger_;
  QPointer<QWidget> parent_;
  std::function<void()> on_confirm_;
  QPlainTextEdit* description_ = nullptr;
  QLabel* amount_label_ = nullptr;
  QLabel* date_label_ = nullptr;
  QLabel* category_label_ = nullptr;
  std::int64_t account_id_ = 0;
  std::optional<domain::Category> selected_category_;
  base::Decimal amount_;
  base::Date transaction_date_;
  domain::User current_user_;
};

// Builds the form, fills it from the reconciliation and starts the category look-up.
std::shared_ptr<AdjustmentDialogHandler> NewAdjustmentTransactionDialog(
    QWidget* parent, std::shared_ptr<logging::Logger> error_logger,
    std::shared_ptr<TransactionService> tx_service, std::shared_ptr<CategoryService> cat_service,
    const domain::Reconciliation& data, std::function<void()> on_confirm, domain::User current_user);

}  // namespace sorlen::ui::components::transaction
