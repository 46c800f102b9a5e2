// The users view of an administrator: every user with full name and role. The "admin" row
// cannot be edited or deleted from here.
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "ui/app_resources.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/user/add_user_dialog.h"
#include "ui/components/user/delete_user_dialog.h"
#include "ui/components/user/edit_user_dialog.h"
#include "ui/master_list.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// The limit is applied when the worker runs the request, so it counts from there and not from the
// click.
constexpr std::chrono::seconds kLoadTimeout{15};

}  // namespace

// Builds the widgets without asking for any rows: the list stays unfilled until loadUsers delivers
// a result to fillUserList.
QWidget* UI::makeUserTab() {
  auto* view = new QWidget();
  view->setObjectName(QStringLiteral("usersView"));
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(12, 10, 12, 10);
  layout->setSpacing(8);
  layout->addWidget(ViewTitle(QStringLiteral("Gestión de Usuarios"), view));

  auto* add = new QPushButton(ToolkitIcon(QStringLiteral("add")), QStringLiteral("Nuevo Usuario"), view);
  add->setObjectName(QStringLiteral("addUserButton"));
  components::SetImportance(add, components::Importance::kHigh);
  connect(add, &QPushButton::clicked, this, [this] {
    // The acting user is read at the click, not when the view is built; with nobody logged in, a
    // default-constructed User is passed.
    components::user::NewAddUserDialog(mainWindow, errorLogger, services.UserService,
                                       OnUiThreadOf(this, [this] { loadUsers(); }),
                                       currentUser.value_or(domain::User{}))
        ->Show();
  });
  auto* reload = new QPushButton(ToolkitIcon(QStringLiteral("refresh")), QStringLiteral("Recargar"), view);
  reload->setObjectName(QStringLiteral("reloadUsersButton"));
  components::SetImportance(reload, components::Importance::kSuccess);
  connect(reload, &QPushButton::clicked, this, [this] { loadUsers(); });
  auto* bar = new QHBoxLayout();
  bar->addWidget(add);
  bar->addStretch(1);
  bar->addWidget(reload);
  layout->addLayout(bar);

  // userList is a QPointer, so it turns null by itself when the view that holds the table is
  // destroyed.
  userList = NewMasterList(
      QStringLiteral("userList"),
      {QStringLiteral("Usuario"), QStringLiteral("Nombre Completo"), QStringLiteral("Rol"), QStringLiteral("Acciones")},
      {.remove = QStringLiteral("eliminar")}, view);
  // The stretch factor gives the table the height left over by the title and the button bar.
  layout->addWidget(userList, 1);
  return view;
}

// Fetches on a worker and comes back to replace `users` and redraw. It is both the reload button's
// action and the callback handed to the add, edit and delete dialogs.
void UI::loadUsers() {
  auto service = services.UserService;
  // The service and the acting user are copied here, on the UI thread, so that the worker's lambda
  // captures no `this` and reads no member that a logout could change meanwhile.
  const domain::User acting = currentUser.value_or(domain::User{});
  components::LoadLatestInWorker(
      this, loads.users,
      [service, acting] { return service->GetAllUsers(base::Context::Background().WithTimeout(kLoadTimeout), acting); },
      [this](base::Result<std::vector<domain::User>> loaded) {
        // On failure the previous `users` and the rows on screen stay as they were.
        if (!loaded) {
          components::ShowError(mainWindow, base::Error::Wrap(loaded.error(), "error cargando usuarios"));
          return;
        }
        // The member must be replaced before the redraw, because fillUserList takes its rows from
        // it.
        users = std::move(*loaded);
        fillUserList();
      });
}

void UI::fillUserList() {
  // The view may have been destroyed while the load was running.
  if (!userList) return;
  auto reload = OnUiThreadOf(this, [this] { loadUsers(); });
  ResetRows(userList, static_cast<int>(users.size()));
  // Table row and index in `users` match, so row 0 shows users[0]; an empty vector leaves the loop
  // without a pass.
  for (int row = 0; row < static_cast<int>(users.size()); ++row) {
    const domain::User& user = users[static_cast<size_t>(row)];
    SetRowText(userList, row, 0, QString::fromStdString(user.Username));
    SetRowKey(userList, row, user.ID);
    SetRowText(userList, row, 1, QString::fromStdString(user.FirstName + " " + user.LastName));
    SetRowText(userList, row, 2, QString::fromStdString(user.Role));

    auto* edit = RowActionButton(RowAction::kEdit, QStringLiteral("editUser"));
    // The lambda keeps its own copy of the user: `user` refers to an element of `users`, which the
    // next load replaces, and a captured reference would dangle.
    connect(edit, &QToolButton::clicked, this, [this, user, reload] {
      components::user::NewEditUserDialog(mainWindow, errorLogger, services.UserService, reload,
                                          currentUser.value_or(domain::User{}), user)
          ->Show();
    });
    auto* remove = RowActionButton(RowAction::kDelete, QStringLiteral("deleteUser"));
    connect(remove, &QToolButton::clicked, this, [this, user, reload] {
      components::user::NewDeleteUserDialog(mainWindow, errorLogger, services.UserService, reload, user,
                                            currentUser.value_or(domain::User{}))
          ->Show();
    });
    // The first administrator stays reachable: only this exact name is locked.
    const bool locked = user.Username == "admin";
    // The comparison is case-sensitive and covers the whole name: "admin" gets both buttons
    // disabled, while "Admin" or "admin2" keeps them enabled.
    edit->setEnabled(!locked);
    remove->setEnabled(!locked);
    SetRowButtons(userList, row, {edit, remove});
  }
}

}  // namespace sorlen::ui
