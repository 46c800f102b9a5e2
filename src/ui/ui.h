#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/account.h"
#include "domain/category.h"
#include "domain/read_models.h"
#include "domain/transaction.h"
#include "domain/transaction_filters.h"
#include "domain/paginated_result.h"
#include "domain/tax_payer.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/components/load_tickets.h"
#include "ui/components/transaction/category_picker.h"
#include "ui/components/transaction/services.h"
#include "ui/services.h"
#include "ui/transaction_table_model.h"

class QApplication;
class QComboBox;
class QLabel;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QPushButton;
class QTableView;
class QTimer;
class QTableWidget;
class QToolButton;
class QUrl;

namespace sorlen::ui::components {
class LatinDateEntry;
class Pagination;
class SearchBar;
}

namespace sorlen::ui {

// One entry of the navigation: its view is built on first use and kept while the user is
// logged in; an absent role check lets every user see it.
struct NavItem {
  QString Title;
  QIcon Icon;
  std::function<QWidget*()> View;
  std::function<bool()> RoleCheck;
};

// The loads under way of the views' lists, one count per list: only the newest request of a
// list is applied, and a logout drops them all, as their results belong to the session that
// asked.
struct ViewLoads {
  components::LoadTickets accounts;
  components::LoadTickets txAccounts;  // the transactions view's account select
  components::LoadTickets transactions;
  components::LoadTickets categories;
  components::LoadTickets taxPayers;
  components::LoadTickets users;
  components::LoadTickets summaryAccounts;
  components::LoadTickets summary;

  void InvalidateAll() {
    for (components::LoadTickets* tickets :
         {&accounts, &txAccounts, &transactions, &categories, &taxPayers, &users, &summaryAccounts, &summary}) {
      tickets->Invalidate();
    }
  }
};

// The sidebar's share of the main window's width.
inline constexpr double kSidebarShare = 0.16;

// The one record of the desktop's state: the services, the current top-level window, the
// logged-in user and what the views share. Everything here is read and changed on the UI
// thread; workers get copies and hand results back through components::RunOnUiThread.
class UI : public QObject {
  Q_OBJECT

 public:
  UI(Services services, std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger);

  // Keeps the application, puts the toolkit's texts in Spanish, fits every window to the
  // screen and puts the dark theme on it. Called once, before Run.
  void Init(QApplication* app);
  // Opens the login or first-run window, then runs the event loop until the application quits.
  int Run();

  // Login, first run and password reset.
  void openLoginWindow();
  QWidget* makeLoginUI(QWidget* window);
  void showResetPasswordDialog(QWidget* parent, const std::vector<domain::User>& admins, const std::string& proof);

  // Main window and navigation.
  void openMainWindow();
  // The user manual in the browser; without one, the person is told where its file is.
  void openUserManual(QWidget* window);
  QWidget* makeSidebarLayout();
  void logout();
  void selectNavItem(int row);
  void collapseSidebar();
  void expandSidebar();
  void switchTheme();

  // Transactions view.
  QWidget* makeFinancesTab();
  QWidget* makeTransactionUI();
  void loadAccountsForTx();
  void loadTransactions(std::int64_t page, std::int64_t page_size);
  void filterTransactions(const QString& text);

  // Sale entry and edit (sale_actions.cpp).
  void openSaleEntry();
  // Looks the transaction up and opens the edit dialog of its kind.
  void openTransactionEdit(std::int64_t transaction_id);
  // The expense edit dialog of a looked-up expense (expense_actions.cpp).
  void openExpenseEdit(std::int64_t transaction_id);
  // Expenses, filters, reconciliation and recurring rules of the transactions view
  // (expense_actions.cpp).
  void openExpenseEntry();
  void openTransactionFilters();
  void openReconciliation();
  void openRecurringRules();
  components::transaction::CategoryPicker categoryPicker();
  // Electronic invoicing: the configuration view, and the voucher, void and queue dialogs over
  // the main window. `auto_emit` asks for the certificate password as soon as the voucher shows.
  // `saved` (may be empty) runs once the configuration was stored.
  QWidget* makeSriConfigTab(std::function<void()> saved = {});
  void openVoucher(std::int64_t transaction_id, bool auto_emit);
  void openVoidDialog(std::int64_t transaction_id);
  void openSriQueue();

  // The work each opening of the main window starts; the receipt synchronisation starts with
  // the first one only and ticks every `syncPeriod` while the process lives.
  void startBackgroundTasks();

  Services services;
  QApplication* app = nullptr;
  QPointer<QWidget> mainWindow;
  std::optional<domain::User> currentUser;
  domain::PaginatedResult<domain::Category> categories;
  std::map<QString, QPointer<QWidget>> viewCache;
  ViewLoads loads;

  // Navigation of the main window.
  std::vector<NavItem> visibleItems;
  double lastOffset = kSidebarShare;
  QPointer<QListWidget> navList;
  QPointer<QStackedWidget> content;
  QPointer<QWidget> sidebar;
  QPointer<QToolButton> expandButton;
  QPointer<QSplitter> split;
  QPointer<QToolButton> themeButton;
  // Opens the user manual; tests replace it.
  std::function<bool(const QUrl&)> openUrl;
  // Picks a category for the expense and filter dialogs; tests replace it.
  components::transaction::CategoryPicker pickCategory;

  // Transactions view.
  QPointer<QComboBox> accountSelector;
  std::vector<domain::Account> accounts;
  std::int64_t selectedAccountID = 0;
  QPointer<QTableView> transactionList;
  QPointer<TransactionTableModel> transactionModel;
  QPointer<components::Pagination> transactionPaginator;
  QPointer<components::SearchBar> transactionSearchBar;
  std::optional<domain::PaginatedResult<domain::TransactionSummary>> transactions;
  QString transactionSearchText;
  domain::TransactionFilters currentTransactionFilters;
  std::shared_ptr<logging::Logger> infoLogger;
  std::shared_ptr<logging::Logger> errorLogger;

  // Financial summary view, and the report files of the transactions view.
  QWidget* makeSummaryTab();
  QWidget* makeFilterBar();
  QWidget* makeKPIGrid();
  void loadAccountsForSummary();
  void generateSummary();
  void showFullCategoryList(const std::vector<domain::CategoryAmount>& expenses, const base::Decimal& total);
  void showFullBudgetList(const std::vector<domain::BudgetStatus>& rows);
  void showReportDialog();
  void generateReportFile(const QString& format, const QString& path, base::Date start, base::Date end);
  void generateDailyReportFile(const QString& format, const QString& path);
  // "Reporte guardado en <path>" once a report file is written.
  void showReportSaved(const QString& path);
  QPointer<QComboBox> summaryDateRangeSelect;
  QPointer<components::LatinDateEntry> summaryStartDateEntry;
  QPointer<components::LatinDateEntry> summaryEndDateEntry;
  QPointer<QComboBox> summaryAccountSelect;
  QPointer<QLabel> summaryTotalIncome;
  QPointer<QLabel> summaryTotalExpenses;
  QPointer<QLabel> summaryNetProfitLoss;
  QPointer<QWidget> summaryChartsContainer;  // a grid of two columns
  QPointer<QWidget> summaryBudgetContainer;  // a vertical box
  // Background work.
  std::chrono::milliseconds firstRunPromptDelay{500};
  std::chrono::milliseconds syncPeriod{std::chrono::seconds(300)};
  QPointer<QTimer> syncTicker;

  // Master-data views: accounts, categories, customers and users. Loads run on a worker and
  // show their rows on the UI thread.
  QWidget* makeAccountTab();
  void loadAccounts();
  // Reads every account on a worker into `accounts`, then runs `show` on the UI thread; only
  // the newest load of `tickets` is applied.
  void fetchAccounts(components::LoadTickets tickets, std::function<void()> show);
  QWidget* makeCategoryUI();
  void loadCategories(std::int64_t page, std::int64_t page_size);
  void filterCategories(const QString& text);
  QWidget* makeTaxPayerTab();
  void loadTaxPayers(std::int64_t page);
  QWidget* makeUserTab();
  void loadUsers();
  void fillAccountList();
  void fillCategoryList();
  void fillTaxPayerList();
  void fillUserList();
  QPointer<QTableWidget> accountList;
  QPointer<QPushButton> addAccountButton;
  QPointer<QTableWidget> categoryList;
  QPointer<components::Pagination> categoryPaginator;
  QString categoryFilter;
  QPointer<QTableWidget> taxPayerList;
  QPointer<components::Pagination> taxPayerPaginator;
  std::optional<domain::PaginatedResult<domain::TaxPayer>> paginatedTaxPayers;
  QString taxPayerSearchText;
  QPointer<QTableWidget> userList;
  std::vector<domain::User> users;

 signals:
  // A generation's figures, charts and budgets are on screen.
  void summaryGenerated();

 private:
  void login(QWidget* window, const QString& username, const QString& password);
  void clearSession();
  void askResetProof(QWidget* window);
  void listAdminsForReset(QWidget* window, const std::string& proof);
  void resetPassword(QWidget* window, const std::string& username, const QString& password,
                     const QString& confirmation, const std::string& proof);
  void chooseAccount(const QString& name);
  void reloadTransactions(std::int64_t page);
  void startReloadTransactions(std::int64_t page);
  void applyTransactions(base::Result<domain::PaginatedResult<domain::TransactionSummary>> loaded);
  void reloadDataAction();
  void showToolsMenu(QWidget* anchor);
  void reloadCurrentPage();
  void promptFirstRunConfiguration(QPointer<QWidget> window);
  void processRecurrences();
  void syncReceipts();
  bool syncRunning = false;
  QString lastSyncProblems;  // what the last synchronisation run left pending, as told
};

}  // namespace sorlen::ui
