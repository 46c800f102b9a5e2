#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "application/uivalidators/ui_validator.h"
#include "base/decimal.h"
#include "domain/account.h"
#include "domain/report_records.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace sorlen::ui::components {
class LatinDateEntry;
class ValidatedForm;
}  // namespace sorlen::ui::components

namespace sorlen::ui::components::transaction {

// The background of a difference other than zero: red at alpha 60 of 255.
inline const QColor kDifferenceColor{255, 0, 0, 60};

// "$1234.50", "$-12.50": an exact amount with two decimals.
QString MoneyText(const base::Decimal& amount);

// The statement card's live widgets.
struct ReconciliationUIWidgets {
  QLabel* endingDateLabel = nullptr;
  QLabel* calculatedBalanceLabel = nullptr;
  QLabel* actualBalanceLabel = nullptr;
  QLabel* differenceLabel = nullptr;  // its filled background marks a difference
  QTableWidget* transactionList = nullptr;
  QPushButton* adjustmentButton = nullptr;
};

// "Reconciliación de Cuenta": compares the balance the books give an account on a closing date
// with the real one from the bank, and from the result offers the adjustment, the statement
// PDF or a new start. It stays open until "Cerrar"; the reconciliation and the report run on
// workers, and each result replaces the one on display.
class ReconciliationDialog : public QDialog {
  Q_OBJECT

 public:
  // An empty `accounts` list counts as a list that could not be loaded.
  ReconciliationDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger,
                       std::shared_ptr<TransactionService> tx_service,
                       std::shared_ptr<CategoryService> cat_service,
                       std::shared_ptr<ReportService> report_service, std::vector<domain::Account> accounts,
                       std::function<void()> on_adjustment_created, domain::User current_user);

  // The form's fields and buttons and the statement card (tests and screenshots).
  QComboBox* AccountSelector() const { return accounts_selector_; }
  LatinDateEntry* StartDateEntry() const { return start_date_; }
  LatinDateEntry* EndingDateEntry() const { return ending_date_; }
  QLineEdit* ActualBalanceEntry() const { return actual_balance_; }
  QPushButton* SubmitButton() const { return submit_; }
  QGroupBox* StatementCard() const { return statement_; }
  const ReconciliationUIWidgets& Widgets() const { return widgets_; }
  const std::optional<domain::Reconciliation>& Data() const { return data_; }

 private:
  QGroupBox* makeFormCard();
  QGroupBox* makeStatementCard();
  void loadAccountsForReconciliation();
  void submitForm();
  void initiateReconciliation(std::int64_t account_id, base::Date start, base::Date end, base::Decimal balance);
  void updateStatementCard();
  void openAdjustment();
  void finish();
  void generateReport();

  std::shared_ptr<TransactionService> tx_service_;
  std::shared_ptr<CategoryService> cat_service_;
  std::shared_ptr<ReportService> report_service_;
  std::shared_ptr<logging::Logger> logger_;
  QPointer<QWidget> main_window_;
  QGroupBox* statement_ = nullptr;
  std::optional<domain::Reconciliation> data_;
  ReconciliationUIWidgets widgets_;
  std::vector<domain::Account> accounts_;
  std::function<void()> on_adjustment_created_;
  domain::User current_user_;
  QComboBox* accounts_selector_ = nullptr;
  LatinDateEntry* start_date_ = nullptr;
  LatinDateEntry* ending_date_ = nullptr;
  QLineEdit* actual_balance_ = nullptr;
  QPushButton* submit_ = nullptr;
  ValidatedForm* form_ = nullptr;
  application::uivalidators::UIValidator account_check_;
  application::uivalidators::UIValidator date_check_;
  application::uivalidators::UIValidator balance_check_;
};

// Builds the whole dialog; the caller opens it through the presenter.
ReconciliationDialog* NewReconciliationDialog(QWidget* main_window, std::shared_ptr<logging::Logger> logger,
                                              std::shared_ptr<TransactionService> tx_service,
                                              std::shared_ptr<CategoryService> cat_service,
                                              std::shared_ptr<ReportService> report_service,
                                              std::vector<domain::Account> accounts,
                                              std::function<void()> on_adjustment_created, domain::User current_user);

// The file name proposed for the statement: "reconciliacion-20251231.pdf".
QString StatementFileName(base::Date end_date);

}  // namespace sorlen::ui::components::transaction
