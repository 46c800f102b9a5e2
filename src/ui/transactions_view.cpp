// The transactions view: one page of one account's transactions, the toolbar of the
// transaction dialogs, search and paging.
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <chrono>

#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"
#include "ui/components/pagination.h"
#include "ui/components/search_bar.h"
#include "ui/components/ui_thread.h"
#include "ui/equal_columns.h"
#include "ui/row_keys.h"
#include "ui/transaction_row_delegate.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Deadline handed to the list query on both paths, the direct one and the worker's.
constexpr std::chrono::seconds kListTimeout{15};

QPushButton* ToolbarButton(const QString& text, const QString& icon, const QString& name,
                           components::Importance importance, QWidget* parent) {
  auto* button = new QPushButton(ToolkitIcon(icon), text, parent);
  button->setObjectName(name);
  components::SetImportance(button, importance);
  return button;
}

}  // namespace

// The widget is returned without a parent, so whoever places it takes ownership; both pages become
// its children through addTab.
QWidget* UI::makeFinancesTab() {
  auto* tabs = new QTabWidget();
  tabs->setObjectName(QStringLiteral("financesTabs"));
  tabs->setTabPosition(QTabWidget::South);
  tabs->addTab(makeTransactionUI(), ToolkitIcon(QStringLiteral("list")), QStringLiteral("Transacciones"));
  tabs->addTab(makeCategoryUI(), ToolkitIcon(QStringLiteral("document")),
               QStringLiteral("Categorías"));
  return tabs;
}

// Builds the view from top to bottom and keeps the selector, search bar, paginator, model and
// table in members, because the loading functions further down work through them. The rows arrive
// later through applyTransactions. Like the finances tabs, the widget is handed over without a
// parent.
QWidget* UI::makeTransactionUI() {
  auto* view = new QWidget();
  view->setObjectName(QStringLiteral("transactionsView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(12, 10, 12, 6);
  layout->setSpacing(8);

  auto* title = new QLabel(QStringLiteral("Transacciones"), view);
  title->setFont(NewAppTheme(GetCurrentVariant()).HeadingFont());
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  auto* account_row = new QHBoxLayout();
  account_row->addWidget(new QLabel(QStringLiteral("Cuenta:"), view));
  auto* selector = new QComboBox(view);
  selector->setObjectName(QStringLiteral("accountSelector"));
  selector->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  account_row->addWidget(selector, 1);
  layout->addLayout(account_row);
  accountSelector = selector;
  // Every choice counts, also the same name again or one made in code.
  connect(selector, &QComboBox::activated, this, [this, selector](int index) { chooseAccount(selector->itemText(index)); });

  // Role rules are fixed for the user logged in while the view is built.
  const domain::User viewer = currentUser.value_or(domain::User{});
  auto* toolbar = new QHBoxLayout();
  auto* sale = ToolbarButton(QStringLiteral("Venta"), QStringLiteral("add"), QStringLiteral("saleButton"), components::Importance::kSuccess, view);
  toolbar->addWidget(sale);
  // A button the role may not use is not created at all, rather than shown disabled; reports,
  // reconciliation and two entries of the tools menu follow the same rule.
  if (viewer.CanEnterExpenses()) {
    auto* expense =
        ToolbarButton(QStringLiteral("Gasto"), QStringLiteral("delete"), QStringLiteral("expenseButton"), components::Importance::kWarning, view);
    toolbar->addWidget(expense);
    connect(expense, &QPushButton::clicked, this, [this] { openExpenseEntry(); });
  }
  connect(sale, &QPushButton::clicked, this, [this] {
    // Zero stands for no account chosen. It is tested at the click, since the account can be
    // chosen long after the button is built.
    if (selectedAccountID == 0) {
      components::ShowError(mainWindow, QStringLiteral("seleccione una cuenta primero"));
      return;
    }
    openSaleEntry();
  });
  // Search text goes to filterTransactions, which queries directly on the UI thread.
  auto* search = new components::SearchBar([this](const QString& text) { filterTransactions(text); }, view);
  search->setObjectName(QStringLiteral("transactionSearch"));
  transactionSearchBar = search;
  toolbar->addWidget(search, 1);
  if (viewer.CanViewReports()) {
    auto* reports =
        ToolbarButton(QStringLiteral("Reportes"), QStringLiteral("document"), QStringLiteral("reportsButton"), components::Importance::kSuccess, view);
    toolbar->addWidget(reports);
    connect(reports, &QPushButton::clicked, this, [this] { showReportDialog(); });
  }
  if (viewer.CanReconcile()) {
    auto* reconcile = ToolbarButton(QStringLiteral("Reconciliar"), QStringLiteral("history"),
                                    QStringLiteral("reconcileButton"), components::Importance::kHigh, view);
    toolbar->addWidget(reconcile);
    connect(reconcile, &QPushButton::clicked, this, [this] { openReconciliation(); });
  }
  auto* filters = ToolbarButton(QStringLiteral("Filtros"), QStringLiteral("menu"), QStringLiteral("filtersButton"), components::Importance::kHigh, view);
  toolbar->addWidget(filters);
  connect(filters, &QPushButton::clicked, this, [this] { openTransactionFilters(); });
  auto* tools =
      ToolbarButton(QStringLiteral("Herramientas"), QStringLiteral("settings"), QStringLiteral("toolsButton"), components::Importance::kMedium, view);
  toolbar->addWidget(tools);
  layout->addLayout(toolbar);

  auto* tools_menu = new QMenu(tools);
  tools_menu->setObjectName(QStringLiteral("toolsMenu"));
  if (viewer.CanEnterExpenses()) {
    connect(tools_menu->addAction(QStringLiteral("Recurrentes")), &QAction::triggered, this,
            [this] { openRecurringRules(); });
  }
  if (viewer.CanConfigureSystem()) {
    connect(tools_menu->addAction(QStringLiteral("Cola SRI")), &QAction::triggered, this, [this] { openSriQueue(); });
  }
  // Offered to any role, unlike the two entries above.
  connect(tools_menu->addAction(QStringLiteral("Recargar Datos")), &QAction::triggered, this,
          [this] { reloadDataAction(); });
  connect(tools, &QPushButton::clicked, this, [tools, tools_menu] {
    // popup wants screen coordinates: the point (0, height) is the button's lower left corner, so
    // the menu opens right under it.
    tools_menu->popup(tools->mapToGlobal(QPoint(0, tools->height())));
  });

  // The total comes from the last page received, and is 0 until there is one; that is why
  // applyTransactions stores the page before it calls Refresh. Moving through the pages loads on
  // the UI thread by way of loadTransactions.
  auto* paginator = new components::Pagination(
      [this]() -> std::int64_t { return transactions ? transactions->TotalCount : 0; },
      [this](std::int64_t page, std::int64_t page_size) { loadTransactions(page, page_size); },
      {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")}, view);
  paginator->setObjectName(QStringLiteral("transactionPaginator"));
  transactionPaginator = paginator;
  layout->addWidget(paginator);

  auto* model = new TransactionTableModel(view);
  transactionModel = model;
  auto* table = new QTableView(view);
  table->setObjectName(QStringLiteral("transactionList"));
  table->setModel(model);
  // setItemDelegate does not take ownership, so the table is made the delegate's parent to have it
  // deleted along.
  auto* delegate = new TransactionRowDelegate(table);
  table->setItemDelegate(delegate);
  connect(delegate, &TransactionRowDelegate::editRequested, this,
          [this](int row) { openTransactionEdit(transactionModel->Summary(row).ID); });
  connect(delegate, &TransactionRowDelegate::voidRequested, this,
          [this, model](int row) { openVoidDialog(model->Summary(row).ID); });
  // A click anywhere but on the row's buttons opens its voucher; so does Enter.
  connect(table, &QTableView::clicked, this, [this, model](const QModelIndex& index) {
    // The view emits clicked for the actions column as well; without this test, pressing edit or
    // void would open the voucher too.
    if (index.column() != TransactionTableModel::kActions) openVoucher(model->Summary(index.row()).ID, false);
  });
  UseRowKeys(table,
             {.open = QStringLiteral("ver comprobante"),
              .remove = viewer.CanVoidTransactions() ? QStringLiteral("anular") : QString()},
             [this, model, delegate](int row, RowAction action) {
               // The edit and delete keys go through the same Press as the mouse, which needs the
               // index of the actions cell. When the row does not offer the button, Press returns
               // false, so the keyboard gets no further than the mouse would.
               const QModelIndex buttons = model->index(row, TransactionTableModel::kActions);
               switch (action) {
                 case RowAction::kOpen:
                   openVoucher(model->Summary(row).ID, false);
                   return true;
                 case RowAction::kEdit:
                   return delegate->Press(buttons, TransactionRowDelegate::Button::kEdit);
                 case RowAction::kDelete:
                   return delegate->Press(buttons, TransactionRowDelegate::Button::kVoid);
               }
               return false;
             });
  table->setSelectionMode(QAbstractItemView::NoSelection);
  // This stops cell editors from opening but not the buttons: the view passes a mouse event to the
  // delegate before it looks at the edit triggers.
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(false);
  table->setTextElideMode(Qt::ElideRight);
  table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Has mouse moves arrive with no button held, so the cell under the pointer can show its hover
  // look.
  table->setMouseTracking(true);
  table->verticalHeader()->hide();
  // A height of 34 leaves 5 pixels above and below the 24 pixel buttons of the delegate.
  table->verticalHeader()->setDefaultSectionSize(34);
  // The two action buttons with their gaps take 6 + 30 + 6 + 30 = 72 pixels, so they still fit in
  // a column at this minimum.
  table->horizontalHeader()->setMinimumSectionSize(90);
  new EqualColumns(table);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->setShowGrid(false);
  table->setAlternatingRowColors(true);
  transactionList = table;
  layout->addWidget(table, 1);
  return view;
}

// Looks the account up by its shown name, takes the first match and starts a load on a worker. The
// ID is set before that, as startReloadTransactions copies it. A name that matches nothing leaves
// the account and the rows alone. Filters and search text carry over to the new account.
void UI::chooseAccount(const QString& name) {
  for (const domain::Account& account : accounts) {
    if (QString::fromStdString(account.Name) == name) {
      selectedAccountID = account.ID;
      startReloadTransactions(1);
      return;
    }
  }
}

void UI::filterTransactions(const QString& text) {
  // Stored first, because the load reads the text from the member and not from the search bar.
  transactionSearchText = text;
  reloadTransactions(1);
}

void UI::reloadDataAction() {
  // The stored text and filters must be empty before the load starts, as it copies them; the
  // search bar is then brought into line. The chosen account stays.
  transactionSearchText.clear();
  currentTransactionFilters = {};
  if (transactionSearchBar) transactionSearchBar->SetText(QString());
  startReloadTransactions(1);
}

void UI::reloadTransactions(std::int64_t page) {
  // Other pages leave the paginator where it stands. Without a paginator, the page size falls back
  // to 10.
  if (page == 1 && transactionPaginator) transactionPaginator->ResetToFirstPage();
  loadTransactions(page, transactionPaginator ? transactionPaginator->GetPageSize() : 10);
}

// On the UI thread: its answer is the newest, and a worker's load still under way is dropped.
void UI::loadTransactions(std::int64_t page, std::int64_t page_size) {
  // With no account chosen nothing is queried, and the rows on screen stay.
  if (selectedAccountID == 0) return;
  loads.transactions.Issue();
  // A plain call, so the window waits until the service has answered; startReloadTransactions is
  // the way that does not hold it up.
  auto loaded = services.TxService->FindTransactionsByAccount(
      base::Context::Background().WithTimeout(kListTimeout), selectedAccountID, page, page_size,
      currentTransactionFilters, transactionSearchText.toStdString());
  applyTransactions(std::move(loaded));
}

// A load on a worker works with the account, filters and search text of the moment it starts.
void UI::startReloadTransactions(std::int64_t page) {
  if (selectedAccountID == 0) return;
  if (page == 1 && transactionPaginator) transactionPaginator->ResetToFirstPage();
  // Widgets may be used only on the UI thread, so the page size is read here and passed on as a
  // number.
  const std::int64_t page_size = transactionPaginator ? transactionPaginator->GetPageSize() : 10;
  auto tx_service = services.TxService;
  const std::int64_t account = selectedAccountID;
  const domain::TransactionFilters filters = currentTransactionFilters;
  const std::string search = transactionSearchText.toStdString();
  components::LoadLatestInWorker(
      this, loads.transactions,
      [tx_service, account, page, page_size, filters, search] {
        return tx_service->FindTransactionsByAccount(base::Context::Background().WithTimeout(kListTimeout), account,
                                                     page, page_size, filters, search);
      },
      [this](base::Result<domain::PaginatedResult<domain::TransactionSummary>> loaded) {
        applyTransactions(std::move(loaded));
      });
}

// Common end of both ways to load. After an error the message is shown and the previous page
// stays, in the model as well as in `transactions`.
void UI::applyTransactions(base::Result<domain::PaginatedResult<domain::TransactionSummary>> loaded) {
  if (!loaded) {
    components::ShowError(mainWindow, loaded.error());
    return;
  }
  transactions = std::move(*loaded);
  // The model judges the rows for the user logged in now, whereas the toolbar keeps the rights
  // from when it was built. SetPage takes its page by value, so `transactions` keeps its own data.
  if (transactionModel) transactionModel->SetPage(transactions->Data, currentUser.value_or(domain::User{}));
  if (transactionPaginator) transactionPaginator->Refresh();
}

void UI::loadAccountsForTx() {
  fetchAccounts(loads.txAccounts, [this] {
    // The accounts can arrive while there is no selector to fill.
    if (!accountSelector) return;
    accountSelector->clear();
    for (const domain::Account& account : accounts) accountSelector->addItem(QString::fromStdString(account.Name));
    if (accounts.empty()) return;
    accountSelector->setCurrentIndex(0);
    // QComboBox emits activated for choices made by the user, not for setCurrentIndex, so the
    // first account has to be chosen explicitly or its transactions would not load.
    chooseAccount(accountSelector->itemText(0));
  });
}

}  // namespace sorlen::ui
