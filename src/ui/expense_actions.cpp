// The transactions view's expense, filter, reconciliation and recurring-rule dialogs.
#include <chrono>

#include "ui/components/category/add_category_dialog.h"
#include "ui/components/category/category_search_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/transaction/expense_dialog.h"
#include "ui/components/transaction/expense_edit_dialog.h"
#include "ui/components/transaction/filters_dialog.h"
#include "ui/components/transaction/reconciliation_dialog.h"
#include "ui/components/transaction/recurring_manager_dialog.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

namespace tx = components::transaction;

}  // namespace

// A picker set in pickCategory takes precedence over the standard dialog. The function built here
// captures copies of the logger and the category service instead of `this`, so it can be stored by
// the dialogs it is passed to.
tx::CategoryPicker UI::categoryPicker() {
  if (pickCategory) return pickCategory;
  return [logger = errorLogger, categories = services.CatService](
             QWidget* parent, const std::optional<std::string>& type,
             std::function<void(const domain::Category&)> chosen) {
    auto picker = components::category::NewCategorySearchDialog(parent, logger, categories, std::move(chosen));
    // Without a type no filter is set. The filter and the opener for new categories are both in
    // place before the dialog shows.
    if (type) picker->SetFilterType(*type);
    picker->SetAddCategoryOpener(components::category::AddCategoryOpenerOf(logger, categories));
    picker->Show();
  };
}

void UI::openExpenseEntry() {
  // An account ID of 0 means none is selected. This is tested before the user's rights, so the
  // message appears even for someone who may not enter expenses; missing rights end the call
  // silently.
  if (selectedAccountID == 0) {
    components::ShowError(mainWindow, QStringLiteral("seleccione una cuenta primero"));
    return;
  }
  if (!currentUser || !currentUser->CanEnterExpenses()) return;
  tx::NewAddExpenseDialog(mainWindow, errorLogger, services.TxService, services.RecurService, categoryPicker(),
                          [this] { startReloadTransactions(1); }, selectedAccountID, *currentUser)
      ->Show();
}

// Needs the same right as entering an expense, but no account check: the transaction is named by
// its ID, and the selected account is only passed along.
void UI::openExpenseEdit(std::int64_t transaction_id) {
  if (!currentUser || !currentUser->CanEnterExpenses()) return;
  tx::NewEditExpenseDialog(mainWindow, errorLogger, services.TxService, services.RecurService, services.CatService,
                           categoryPicker(), [this] { startReloadTransactions(1); }, transaction_id,
                           selectedAccountID, *currentUser)
      ->Show();
}

void UI::openTransactionFilters() {
  tx::NewFiltersDialog(mainWindow, categoryPicker(), [this](const domain::TransactionFilters& filters) {
    // The filters are stored before the reload and stay in force for later ones. Page 1 is loaded
    // because the old page number belongs to a differently filtered list.
    currentTransactionFilters = filters;
    reloadTransactions(1);
  })->Show();
}

void UI::openReconciliation() {
  if (!currentUser || !currentUser->CanReconcile()) return;
  // The dialog receives the `accounts` held at this moment.
  auto* dialog = tx::NewReconciliationDialog(mainWindow, errorLogger, services.TxService, services.CatService,
                                             services.ReportService, accounts, [this] { startReloadTransactions(1); },
                                             *currentUser);
  components::Presenter().Open(dialog);
}

// Uses the right to enter expenses, and works without a selected account.
void UI::openRecurringRules() {
  if (!currentUser || !currentUser->CanEnterExpenses()) return;
  tx::NewRecurringManagerDialog(mainWindow, services.RecurService, services.AccService, services.CatService,
                                *currentUser, [this] { startReloadTransactions(1); })
      ->Show();
}

}  // namespace sorlen::ui
