// The accounts view: every money account with its number, type and opening balance. Every
// role edits; only an "Admin" adds or deletes.
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "ui/app_resources.h"
#include "ui/components/account/add_account_dialog.h"
#include "ui/components/account/delete_account_dialog.h"
#include "ui/components/account/edit_account_dialog.h"
#include "ui/components/dialog_presenter.h"
#include "ui/master_list.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// Given to the context inside the load lambda, so the time starts when the load runs, not when it
// is requested.
constexpr std::chrono::seconds kLoadTimeout{15};

// No user counts as no admin, and the role must match exactly, case included.
bool IsAdmin(const std::optional<domain::User>& user) { return user && user->Role == "Admin"; }

}  // namespace

// Builds the widgets and keeps the button and list in members for fillAccountList. It loads
// nothing itself: rows appear only after loadAccounts.
QWidget* UI::makeAccountTab() {
  auto* view = new QWidget();
  view->setObjectName(QStringLiteral("accountsView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  layout->addWidget(ViewTitle(QStringLiteral("Cuentas"), view));

  auto* add = new QPushButton(ToolkitIcon(QStringLiteral("add")), QStringLiteral("Agregar Cuenta"), view);
  add->setObjectName(QStringLiteral("addAccountButton"));
  components::SetImportance(add, components::Importance::kHigh);
  // Only the starting state; fillAccountList sets it again on each fill, when currentUser may have
  // changed.
  add->setVisible(IsAdmin(currentUser));
  addAccountButton = add;
  connect(add, &QPushButton::clicked, this, [this] {
    components::account::NewAddAccountDialog(mainWindow, errorLogger, services.AccService,
                                             OnUiThreadOf(this, [this] { loadAccounts(); }))
        ->Show();
  });
  auto* bar = new QHBoxLayout();
  bar->addWidget(add);
  bar->addStretch(1);
  layout->addLayout(bar);

  // fillAccountList writes columns 0 to 3 by index, so a change in the order of these headers must
  // be made there too.
  accountList = NewMasterList(
      QStringLiteral("accountList"),
      {QStringLiteral("Nombre"), QStringLiteral("Número"), QStringLiteral("Tipo"), QStringLiteral("Balance Inicial"),
       QStringLiteral("Acciones")},
      {.remove = QStringLiteral("eliminar")}, view);
  layout->addWidget(accountList, 1);
  return view;
}

void UI::loadAccounts() {
  fetchAccounts(loads.accounts, [this] { fillAccountList(); });
}

// Loading is kept apart from display: show runs only after a successful load, once accounts holds
// the new rows, so it can read that member directly.
void UI::fetchAccounts(components::LoadTickets tickets, std::function<void()> show) {
  // A copy for the load lambda, which captures the service alone and so touches no member of this
  // object while loading.
  auto service = services.AccService;
  components::LoadLatestInWorker(
      this, std::move(tickets),
      [service] { return service->GetAllAccounts(base::Context::Background().WithTimeout(kLoadTimeout)); },
      [this, show = std::move(show)](base::Result<std::vector<domain::Account>> loaded) {
        // A failed load shows the error and leaves accounts and the table as they were.
        if (!loaded) {
          components::ShowError(mainWindow, loaded.error());
          return;
        }
        accounts = std::move(*loaded);
        show();
      });
}

// Redraws the whole table from accounts, without fetching. The null checks let it run when the
// button or list is not there.
void UI::fillAccountList() {
  if (addAccountButton) addAccountButton->setVisible(IsAdmin(currentUser));
  if (!accountList) return;
  const bool admin = IsAdmin(currentUser);
  // Only an "Admin" deletes: the list's tool tip names Supr for that role alone.
  accountList->setToolTip(RowKeysHint({.remove = admin ? QStringLiteral("eliminar") : QString()}));
  // One callback shared by all the row dialogs below, so a change made in them can refresh the
  // list.
  auto reload = OnUiThreadOf(this, [this] { loadAccounts(); });
  ResetRows(accountList, static_cast<int>(accounts.size()));
  for (int row = 0; row < static_cast<int>(accounts.size()); ++row) {
    const domain::Account& account = accounts[static_cast<size_t>(row)];
    const QString name = QString::fromStdString(account.Name);
    const QString number = QString::fromStdString(account.Number);
    // The two-argument arg() replaces both markers in one pass, so a name that contains "%2" is
    // not altered. "Caja" with number "001" shows as "Caja - 001".
    SetRowText(accountList, row, 0, QStringLiteral("%1 - %2").arg(name, number));
    SetRowKey(accountList, row, account.ID);
    SetRowText(accountList, row, 1, number);
    SetRowText(accountList, row, 2, QStringLiteral("Tipo de Cuenta: %1").arg(QString::fromStdString(account.Type)));
    // Fixed notation with two decimals and a point, whatever the locale: 1234.5 becomes "1234.50".
    SetRowText(accountList, row, 3, QString::number(account.InitialBalance, 'f', 2));

    // The click handlers capture this copy, not the account reference, because a reload replaces
    // the accounts vector while the buttons may still exist.
    const std::int64_t id = account.ID;
    auto* edit = RowActionButton(RowAction::kEdit, QStringLiteral("editAccount"));
    connect(edit, &QToolButton::clicked, this, [this, id, reload] {
      components::account::NewEditAccountDialog(mainWindow, errorLogger, services.AccService, reload, id)->Show();
    });
    auto* remove = RowActionButton(RowAction::kDelete, QStringLiteral("deleteAccount"));
    // The button is created for every role and only hidden, so each row gets the same pair of
    // buttons.
    if (!admin) remove->hide();
    connect(remove, &QToolButton::clicked, this, [this, id, reload] {
      components::account::NewDeleteAccountDialog(mainWindow, errorLogger, services.AccService, reload, id)->Show();
    });
    SetRowButtons(accountList, row, {edit, remove});
  }
}

}  // namespace sorlen::ui
