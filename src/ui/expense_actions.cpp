// The transactions view's expense, filter, reconciliation and recurring-rule dialogs.
#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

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

constexpr std::chrono::seconds kPickerTimeout{5};
constexpr std::int64_t kPickerRows = 100;

// A plain list of the selectable categories, standing in for the category search dialog.
void PickFromList(const std::shared_ptr<CategoryService>& categories, QWidget* parent,
                  const std::optional<std::string>& type, std::function<void(const domain::Category&)> chosen) {
  auto page = categories->GetSelectablePaginatedCategories(base::Context::Background().WithTimeout(kPickerTimeout),
                                                           1, kPickerRows, std::nullopt);
  if (!page) {
    components::ShowError(parent, page.error());
    return;
  }
  std::vector<domain::Category> offered;
  for (domain::Category& category : page->Data) {
    if (!type || category.Type == *type) offered.push_back(std::move(category));
  }
  auto* dialog = new QDialog(parent);
  dialog->setObjectName(QStringLiteral("categoryChoice"));
  dialog->setWindowTitle(QStringLiteral("Seleccionar Categoría"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* list = new QListWidget(dialog);
  for (const domain::Category& category : offered) {
    list->addItem(QStringLiteral("%1 (%2)").arg(QString::fromStdString(category.Name),
                                                QString::fromStdString(category.Type)));
  }
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  buttons->addButton(QStringLiteral("Seleccionar"), QDialogButtonBox::AcceptRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, dialog, &QDialog::accept);
  QObject::connect(dialog, &QDialog::accepted, dialog, [list, offered, chosen = std::move(chosen)] {
    const int row = list->currentRow();
    if (row >= 0) chosen(offered[static_cast<std::size_t>(row)]);
  });
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(list, 1);
  layout->addWidget(buttons);
  dialog->resize(420, 420);
  components::Presenter().Open(dialog);
}

}  // namespace

tx::CategoryPicker UI::categoryPicker() {
  if (pickCategory) return pickCategory;
  return [categories = services.CatService](QWidget* parent, const std::optional<std::string>& type,
                                            std::function<void(const domain::Category&)> chosen) {
    PickFromList(categories, parent, type, std::move(chosen));
  };
}

void UI::openExpenseEntry() {
  if (selectedAccountID == 0) {
    components::ShowError(mainWindow, QStringLiteral("seleccione una cuenta primero"));
    return;
  }
  if (!currentUser || !currentUser->CanEnterExpenses()) return;
  tx::NewAddExpenseDialog(mainWindow, errorLogger, services.TxService, services.RecurService, categoryPicker(),
                          [this] { startReloadTransactions(1); }, selectedAccountID, *currentUser)
      ->Show();
}

void UI::openExpenseEdit(std::int64_t transaction_id) {
  if (!currentUser || !currentUser->CanEnterExpenses()) return;
  tx::NewEditExpenseDialog(mainWindow, errorLogger, services.TxService, services.RecurService, services.CatService,
                           categoryPicker(), [this] { startReloadTransactions(1); }, transaction_id,
                           selectedAccountID, *currentUser)
      ->Show();
}

void UI::openTransactionFilters() {
  tx::NewFiltersDialog(mainWindow, categoryPicker(), [this](const domain::TransactionFilters& filters) {
    currentTransactionFilters = filters;
    reloadTransactions(1);
  })->Show();
}

void UI::openReconciliation() {
  if (!currentUser || !currentUser->CanReconcile()) return;
  auto* dialog = tx::NewReconciliationDialog(mainWindow, errorLogger, services.TxService, services.CatService,
                                             services.ReportService, accounts, [this] { startReloadTransactions(1); },
                                             *currentUser);
  components::Presenter().Open(dialog);
}

void UI::openRecurringRules() {
  if (!currentUser || !currentUser->CanEnterExpenses()) return;
  tx::NewRecurringManagerDialog(mainWindow, services.RecurService, services.AccService, services.CatService,
                                *currentUser, [this] { startReloadTransactions(1); })
      ->Show();
}

}  // namespace sorlen::ui
