#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "domain/account.h"
#include "domain/category.h"
#include "domain/recurring_transaction.h"
#include "domain/user.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace sorlen::ui::components {
class FormDialog;
class FormReturn;
class LatinDateEntry;
}  // namespace sorlen::ui::components

namespace sorlen::ui::components::transaction {

inline constexpr const char* kRuleSaved = "Regla guardada correctamente";
inline constexpr const char* kGeneratedToday = ". Se ha generado una transacción para hoy.";

// How the form and the rule table show a rule's interval: "SEMANAL" for "WEEKLY", else "MENSUAL".
QString RuleIntervalText(const std::string& interval);

// The categories a rule may use: expense categories that are not the system's own ("Ajuste",
// "Anular" in the name), in the given order.
std::vector<domain::Category> RuleCategories(const std::vector<domain::Category>& all);

// "Regla Recurrente": creates or edits one rule. On the UI thread without deadlines; after a
// save the recurring run starts on a worker, and its outcome decides whether the success
// message says that a transaction was generated for the new rule.
class RecurringForm : public std::enable_shared_from_this<RecurringForm> {
 public:
  RecurringForm(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                std::shared_ptr<AccountService> account_service,
                std::shared_ptr<CategoryService> category_service,
                std::optional<domain::RecurringTransaction> item, domain::User current_user);

  void Show();

  // Runs after a successful save, once the success message is shown.
  std::function<void()> OnSaved;

 private:
  void loadOptions();
  void onSave(std::shared_ptr<FormReturn> back);
  void afterSave(const domain::RecurringTransaction& saved, bool is_new);

  QPointer<QWidget> window_;
  std::shared_ptr<RecurringTransactionService> service_;
  std::shared_ptr<AccountService> account_service_;
  std::shared_ptr<CategoryService> category_service_;
  std::optional<domain::RecurringTransaction> item_;
  domain::User current_user_;
  QLineEdit* desc_entry_ = nullptr;
  QLineEdit* amount_entry_ = nullptr;
  QComboBox* interval_entry_ = nullptr;
  LatinDateEntry* start_date_ = nullptr;
  QComboBox* account_select_ = nullptr;
  QComboBox* category_select_ = nullptr;
  QCheckBox* active_check_ = nullptr;
  std::vector<domain::Account> accounts_;
  std::vector<domain::Category> categories_;
  FormDialog* dialog_ = nullptr;
};

std::shared_ptr<RecurringForm> NewRecurringForm(QWidget* window, std::shared_ptr<RecurringTransactionService> service,
                                                std::shared_ptr<AccountService> account_service,
                                                std::shared_ptr<CategoryService> category_service,
                                                std::optional<domain::RecurringTransaction> item,
                                                domain::User current_user);

}  // namespace sorlen::ui::components::transaction
