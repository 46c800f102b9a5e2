// Every list of records at the keyboard alone: Tab reaches the list and leaves it, the arrows
// choose a row, and Enter, F2 and Supr run that row's actions, each only where the row's
// buttons offer it to the person logged in. A reload keeps the chosen row.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <functional>
#include <string>

#include "support/focus_ring_pixels.h"
#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/desktop_fixture.h"
#include "ui/framed_style.h"
#include "ui/keyboard_keys.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

const QString kUsers = QStringLiteral("Usuarios");
const QString kAccounts = QStringLiteral("Cuentas");
const QString kCategories = QStringLiteral("Categorías");
const QString kCustomers = QStringLiteral("Clientes");
const QString kTransactions = QStringLiteral("Transacciones");

QStringList VisibleWindows() {
  QStringList titles;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible()) titles << window->windowTitle();
  }
  titles.sort();
  return titles;
}

// Whether a field or a label of `window` shows `text`, once its data arrived.
bool Shows(QWidget* window, const QString& text) {
  return WaitUntil([&] {
    for (auto* field : window->findChildren<QLineEdit*>()) {
      if (field->text() == text) return true;
    }
    for (auto* label : window->findChildren<QLabel*>()) {
      if (label->text().contains(text)) return true;
    }
    for (auto* box : window->findChildren<QPlainTextEdit*>()) {
      if (box->toPlainText() == text) return true;
    }
    return false;
  });
}

// A message box on screen, if any.
QMessageBox* ShownBox() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

class RowKeysTest : public testing::DesktopTest, protected testing::KeyboardKeys {
 protected:
  RowKeysTest() {
    // The transactions view lists the first account by name.
    account_ = InsertAccount("Banco");
    InsertAccount("Caja");
    InsertAccount("Caja Chica");
    const auto sales = InsertCategory("Ventas", "Ingreso");
    const auto travel = InsertCategory("Viáticos", "Egreso");
    // Newest first: the sale of the 3rd, the expense of the 2nd, the sale of the 1st.
    InsertTransaction(account_, sales, "ING-202612-0001", "2026-12-01", 20, "Venta uno");
    InsertTransaction(account_, travel, "EGR-202612-0001", "2026-12-02", 8, "Taxi");
    InsertTransaction(account_, sales, "ING-202612-0002", "2026-12-03", 30, "Venta dos");
    // After "CONSUMIDOR FINAL", which the database starts with.
    for (const char* name : {"Diana Mora", "Eva Ruiz"}) {
      Run(std::string("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, "
                      "updated_at) VALUES ('P") + name[0] + "100', '06', '" + name + "', 'c@example.com', now(), now())");
    }
  }
  ~RowKeysTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // Logs in with that role; the administrator also adds the users that its list shows.
  void LogInAs(const std::string& user, const std::string& role) {
    if (ui_.mainWindow) LogOut();
    const domain::User acting = LoginAs(user, role);
    if (role != "Admin" || users_made_) return;
    for (const char* name : {"admin", "beto", "cajera"}) {
      ASSERT_TRUE(ui_.services.UserService->CreateUser(base::Context::Background(), name, "secreto12", "Eva", "Paz",
                                                      "Cajero", acting));
    }
    users_made_ = true;
  }

  // The view's list, shown, once it lists the row that starts with `row_text`.
  QAbstractItemView* ShowList(const QString& view, const QString& row_text) {
    ShowView(view == kCategories ? kTransactions : view);
    if (view == kCategories || view == kTransactions) {
      ui_.mainWindow->findChild<QTabWidget*>(QStringLiteral("financesTabs"))->setCurrentIndex(view == kCategories ? 1 : 0);
    }
    QAbstractItemView* list = view == kUsers          ? static_cast<QAbstractItemView*>(ui_.userList)
                              : view == kAccounts     ? ui_.accountList
                              : view == kCategories   ? ui_.categoryList
                              : view == kCustomers    ? ui_.taxPayerList
                                                      : ui_.transactionList;
    EXPECT_TRUE(WaitUntil([&] { return list != nullptr && RowOf(list, row_text) >= 0; })) << row_text.toStdString();
    return list;
  }

  static int RowOf(QAbstractItemView* list, const QString& first_column) {
    for (int row = 0; row < list->model()->rowCount(); ++row) {
      if (list->model()->index(row, 0).data().toString().startsWith(first_column)) return row;
    }
    return -1;
  }

  // From the navigation, Tab to the list, then the arrows to the row.
  void ReachRow(QAbstractItemView* list, int row) {
    // A window that just closed hands the activation back on its own time.
    QApplication::setActiveWindow(ui_.mainWindow.data());
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == ui_.mainWindow; }));
    ui_.navList->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TabTo(list)) << "Tab reaches the list; the focus is on " << FocusName().toStdString();
    ASSERT_TRUE(list->currentIndex().isValid()) << "the list shows a current row as it takes the focus";
    while (list->currentIndex().row() < row) Press(Qt::Key_Down);
    while (list->currentIndex().row() > row) Press(Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().row(), row);
  }

  std::int64_t account_ = 0;
  bool users_made_ = false;
};

TEST_F(RowKeysTest, EveryRowActionOfARowIsAKeyAndOnlyWhereTheRoleHasIt) {
  testing::RealMessageBoxes boxes;
  struct Case {
    const char* user;
    const char* role;
    QString view;
    QString row;  // the row's first column starts with it
    Qt::Key key;
    QString opens;  // empty: nothing opens
    QString shows;  // what the opened window shows of that row
  };
  const QString kEditUser = QStringLiteral("Editar Usuario");
  const QString kEditAccount = QStringLiteral("Editar Cuenta");
  const QString kEditCategory = QStringLiteral("Editar Categoría");
  const QString kDelete = QStringLiteral("Confirmar Eliminación");
  const QString kVoid = QStringLiteral("Confirmar Anulación");
  const QString kVoucher = QStringLiteral("Comprobante de Transacción");
  const Case kCases[] = {
      {"dueno", "Admin", kUsers, "cajera", Qt::Key_Return, kEditUser, "cajera"},
      {"dueno", "Admin", kUsers, "cajera", Qt::Key_F2, kEditUser, "cajera"},
      {"dueno", "Admin", kUsers, "cajera", Qt::Key_Delete, kDelete, "cajera"},
      {"dueno", "Admin", kUsers, "admin", Qt::Key_F2, {}, {}},
      {"dueno", "Admin", kUsers, "admin", Qt::Key_Delete, {}, {}},
      {"dueno", "Admin", kAccounts, "Caja - ", Qt::Key_Return, kEditAccount, "Caja"},
      {"dueno", "Admin", kAccounts, "Caja Chica", Qt::Key_F2, kEditAccount, "Caja Chica"},
      {"dueno", "Admin", kAccounts, "Caja Chica", Qt::Key_Delete, kDelete, {}},
      {"dueno", "Admin", kCategories, "Viáticos", Qt::Key_F2, kEditCategory, "Viáticos"},
      {"dueno", "Admin", kCategories, "Viáticos", Qt::Key_Delete, kDelete, {}},
      {"dueno", "Admin", kCategories, "Anular", Qt::Key_Delete, {}, {}},
      {"dueno", "Admin", kCustomers, "Eva Ruiz", Qt::Key_Return, QStringLiteral("Detalles del Cliente"), "Eva Ruiz"},
      {"dueno", "Admin", kCustomers, "Eva Ruiz", Qt::Key_F2, QStringLiteral("Editar Cliente"), "Eva Ruiz"},
      {"dueno", "Admin", kCustomers, "Eva Ruiz", Qt::Key_Delete, {}, {}},
      {"dueno", "Admin", kTransactions, "EGR-202612-0001", Qt::Key_Return, kVoucher, "EGR-202612-0001"},
      {"dueno", "Admin", kTransactions, "EGR-202612-0001", Qt::Key_F2, QStringLiteral("Editar Gasto"), "Taxi"},
      {"dueno", "Admin", kTransactions, "ING-202612-0001", Qt::Key_Delete, kVoid, {}},
      {"jefa", "Supervisor", kAccounts, "Caja Chica", Qt::Key_F2, kEditAccount, "Caja Chica"},
      {"jefa", "Supervisor", kAccounts, "Caja Chica", Qt::Key_Delete, {}, {}},
      {"jefa", "Supervisor", kTransactions, "ING-202612-0001", Qt::Key_F2, QStringLiteral("Editar Transacción"), {}},
      {"jefa", "Supervisor", kTransactions, "EGR-202612-0001", Qt::Key_Delete, kVoid, {}},
      {"caja1", "Cajero", kAccounts, "Caja - ", Qt::Key_F2, kEditAccount, "Caja"},
      {"caja1", "Cajero", kAccounts, "Caja - ", Qt::Key_Delete, {}, {}},
      {"caja1", "Cajero", kCategories, "Viáticos", Qt::Key_Return, kEditCategory, "Viáticos"},
      {"caja1", "Cajero", kCategories, "Viáticos", Qt::Key_Delete, kDelete, {}},
      {"caja1", "Cajero", kCustomers, "Diana Mora", Qt::Key_F2, QStringLiteral("Editar Cliente"), "Diana Mora"},
      {"caja1", "Cajero", kTransactions, "ING-202612-0001", Qt::Key_Return, kVoucher, "ING-202612-0001"},
      {"caja1", "Cajero", kTransactions, "ING-202612-0001", Qt::Key_F2, QStringLiteral("Editar Transacción"), {}},
      {"caja1", "Cajero", kTransactions, "EGR-202612-0001", Qt::Key_Delete, {}, {}},
  };
  std::string role;
  for (const Case& c : kCases) {
    const std::string what = std::string(c.role) + " in " + c.view.toStdString() + ", row " + c.row.toStdString() +
                             ", key " + QKeySequence(c.key).toString().toStdString();
    SCOPED_TRACE(what);
    if (role != c.role) {
      ASSERT_NO_FATAL_FAILURE(LogInAs(c.user, c.role));
      role = c.role;
    }
    QAbstractItemView* list = ShowList(c.view, c.row);
    ASSERT_NE(list, nullptr);
    const int row = RowOf(list, c.row);
    ASSERT_GE(row, 0);
    ASSERT_NO_FATAL_FAILURE(ReachRow(list, row));
    const QStringList before = VisibleWindows();
    Press(c.key);
    if (c.opens.isEmpty()) {
      ASSERT_TRUE(testing::DrainWorkers());
      testing::Settle();
      EXPECT_EQ(VisibleWindows(), before) << "the row does not offer it: nothing opens";
      continue;
    }
    QPointer<QWidget> window = testing::ShownWindow<QWidget>(c.opens);
    ASSERT_FALSE(window.isNull()) << "opens " << c.opens.toStdString();
    if (!c.shows.isEmpty()) {
      EXPECT_TRUE(Shows(window, c.shows)) << "about the chosen row";
    }
    Activate(window.data());
    Press(Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return window.isNull() || !window->isVisible(); })) << "Escape closes it";
  }
}

TEST_F(RowKeysTest, TabEntersEveryListAndGoesOnToTheNextControlAndItsToolTipNamesTheKeys) {
  LogInAs("dueno", "Admin");
  const QString kEdits = QStringLiteral("Flechas: elegir la fila · Enter o F2: editar · Supr: eliminar");
  const struct {
    QString view;
    QString row;
    QString keys;  // the list's tool tip
  } kLists[] = {
      {kUsers, "cajera", kEdits},
      {kAccounts, "Caja", kEdits},
      {kCategories, "Viáticos", kEdits},
      {kCustomers, "Diana", QStringLiteral("Flechas: elegir la fila · Enter: ver detalles · F2: editar")},
      {kTransactions, "ING",
       QStringLiteral("Flechas: elegir la fila · Enter: ver comprobante · F2: editar · Supr: anular")},
  };
  for (const auto& l : kLists) {
    SCOPED_TRACE(l.view.toStdString());
    QAbstractItemView* list = ShowList(l.view, l.row);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toolTip(), l.keys);
    ASSERT_NO_FATAL_FAILURE(ReachRow(list, 1));
    Press(Qt::Key_Tab);
    ASSERT_NE(Focus(), nullptr);
    EXPECT_NE(Focus(), list);
    EXPECT_FALSE(list->isAncestorOf(Focus())) << "not on a row's button: " << FocusName().toStdString();
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focus(), list) << "Shift+Tab comes back to the list";
    EXPECT_EQ(list->currentIndex().row(), 1) << "on the row it left";
  }
}

TEST_F(RowKeysTest, AReloadKeepsTheFocusOnTheCurrentRowOrTheNearest) {
  LogInAs("dueno", "Admin");
  struct Case {
    QString view;
    QString row;
    std::function<void()> change;  // what changes in the database meanwhile
    std::function<void()> reload;
    int kept;  // the current row after the reload; -1: the same one
  };
  const Case kCases[] = {
      {kUsers, "cajera", [] {}, [&] { ui_.loadUsers(); }, -1},
      {kAccounts, "Caja Chica", [&] { Run("DELETE FROM accounts WHERE name = 'Caja Chica'"); },
       [&] { ui_.loadAccounts(); }, 1},
      {kCategories, "Viáticos", [] {}, [&] { ui_.filterCategories(QString()); }, -1},
      {kCustomers, "Eva Ruiz", [] {}, [&] { ui_.loadTaxPayers(1); }, -1},
      {kTransactions, "EGR-202612-0001", [] {}, [&] { ui_.loadTransactions(1, 10); }, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.view.toStdString());
    QAbstractItemView* list = ShowList(c.view, c.row);
    ASSERT_NE(list, nullptr);
    const int row = RowOf(list, c.row);
    ASSERT_GE(row, 1);
    ASSERT_NO_FATAL_FAILURE(ReachRow(list, row));
    const int rows = list->model()->rowCount();
    c.change();
    c.reload();
    ASSERT_TRUE(testing::DrainWorkers());
    testing::Settle();
    if (c.kept >= 0) {
      EXPECT_EQ(list->model()->rowCount(), rows - 1) << "the reload happened";
    }
    EXPECT_EQ(Focus(), list);
    EXPECT_EQ(list->currentIndex().row(), c.kept >= 0 ? c.kept : row);
  }
}

// Another desktop's change moves the rows under the current one, or takes it away, and the list
// reloads: the ring stays on the chosen record (or, once it is gone, on the row that took its
// place), and the row key then acts on that record in the database, never on its old neighbour.
TEST_F(RowKeysTest, AfterAReloadTheRowKeyActsOnTheRecordTheRingShows) {
  testing::RealMessageBoxes boxes;
  LogInAs("dueno", "Admin");
  const std::int64_t sales = Id("SELECT id FROM categories WHERE name = 'Ventas'");
  // Each case makes its own records, named to sort before those already there, on the list's
  // first page (and, for transactions, made newest last: the list shows the newest first).
  struct Records {
    QString view;
    std::string before;  // starts every name: accounts go after the one whose transactions are listed
    std::function<void(const std::string& name)> add;
    std::function<void(const std::string& name)> remove;
    std::function<void()> reload;
    std::function<QString(const std::string& name)> row;  // the row's first column starts with it
    std::function<void()> act;  // the row key and the answers that carry it out
    bool deletes;               // else it marks the record
    // The case's records still there (when the key deletes) or marked by the key.
    std::function<std::string(const std::string& prefix)> listing;
  };
  const auto yes = [&](const QString& title) {
    QPointer<QMessageBox> box = testing::ShownWindow<QMessageBox>(title);
    ASSERT_FALSE(box.isNull()) << title.toStdString();
    Activate(box.data());
    ASSERT_TRUE(TabTo(testing::ButtonWithText(box, QStringLiteral("Sí"))));
    Press(Qt::Key_Space);
    ASSERT_TRUE(WaitUntil([&] { return box.isNull() || !box->isVisible(); }));
  };
  const auto remove_where = [this](const std::string& table, const std::string& column) {
    return [this, table, column](const std::string& name) {
      Run("DELETE FROM " + table + " WHERE " + column + " = '" + name + "'");
    };
  };
  const auto listed = [](const std::string& table, const std::string& column, const std::string& where) {
    return [table, column, where](const std::string& prefix) {
      return "SELECT coalesce(string_agg(" + column + ", ',' ORDER BY " + column + "), '') FROM " + table +
             " WHERE " + column + " LIKE '" + prefix + "%'" + where;
    };
  };
  const QString kDelete = QStringLiteral("Confirmar Eliminación");
  const Records kLists[] = {
      {kUsers, "",
       [&](const std::string& name) {
         Run("INSERT INTO users (username, password_hash, first_name, last_name, role, created_at, updated_at) "
             "SELECT '" + name + "', password_hash, 'Eva', 'Paz', 'Cajero', now(), now() FROM users WHERE username = "
             "'dueno'");
       },
       remove_where("users", "username"), [&] { ui_.loadUsers(); },
       [](const std::string& name) { return QString::fromStdString(name); },
       [&] {
         Press(Qt::Key_Delete);
         yes(kDelete);
       },
       true, listed("users", "username", "")},
      {kAccounts, "Zona ", [&](const std::string& name) { InsertAccount(name); }, remove_where("accounts", "name"),
       [&] { ui_.loadAccounts(); }, [](const std::string& name) { return QString::fromStdString(name + " - "); },
       [&] {
         Press(Qt::Key_Delete);
         yes(kDelete);
       },
       true, listed("accounts", "name", "")},
      {kCategories, "", [&](const std::string& name) { InsertCategory(name, "Egreso"); },
       remove_where("categories", "name"), [&] { ui_.filterCategories(QString()); },
       [](const std::string& name) { return QString::fromStdString(name); },
       [&] {
         Press(Qt::Key_Delete);
         yes(kDelete);
       },
       true, listed("categories", "name", "")},
      // A customer is not deleted from the list: F2 edits it, and the saved phone marks it.
      {kCustomers, "",
       [&](const std::string& name) {
         Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) "
             "VALUES ('P" + name + "100', '06', '" + name + "', 'c@example.com', now(), now())");
       },
       remove_where("tax_payers", "name"), [&] { ui_.loadTaxPayers(1); },
       [](const std::string& name) { return QString::fromStdString(name); },
       [&] {
         Press(Qt::Key_F2);
         QPointer<QWidget> form = testing::ShownWindow<QWidget>(QStringLiteral("Editar Cliente"));
         ASSERT_FALSE(form.isNull());
         Activate(form.data());
         QLineEdit* phone = nullptr;
         ASSERT_TRUE(WaitUntil([&] { return (phone = form->findChild<QLineEdit*>(QStringLiteral("customerPhone"))); }));
         ASSERT_TRUE(TabTo(phone));
         Write(QStringLiteral("0991234567"));
         ASSERT_TRUE(TabTo(form->findChild<QWidget*>(QStringLiteral("saveGeneral"))));
         Press(Qt::Key_Space);
       },
       false, listed("tax_payers", "name", " AND phone <> ''")},
      {kTransactions, "",
       [&](const std::string& name) {
         InsertTransaction(account_, sales, "ING-" + name, "2026-12-10", 5, name);
       },
       remove_where("transactions", "description"), [&] { ui_.loadTransactions(1, 10); },
       [](const std::string& name) { return QString::fromStdString("ING-" + name); },
       [&] {
         Press(Qt::Key_Delete);
         yes(QStringLiteral("Confirmar Anulación"));
       },
       false, listed("transactions", "description", " AND is_voided")},
  };
  enum class Change { kNewAbove, kAboveGone, kChosenGone };
  char letter = 'a';
  for (const Records& l : kLists) {
    for (Change change : {Change::kNewAbove, Change::kAboveGone, Change::kChosenGone}) {
      // The chosen record is the second of three; the key then acts on it, or on the third
      // once the chosen one is gone.
      const std::string prefix = l.before + "0" + letter++;
      const auto name = [&](int n) { return prefix + std::to_string(n); };
      const std::string what =
          l.view.toStdString() + (change == Change::kNewAbove    ? ", a new record above the chosen one"
                                  : change == Change::kAboveGone ? ", the record above the chosen one gone"
                                                                 : ", the chosen record gone");
      SCOPED_TRACE(what);
      for (int n : {3, 2, 1}) l.add(name(n));
      l.reload();
      QAbstractItemView* list = ShowList(l.view, l.row(name(3)));
      ASSERT_NE(list, nullptr);
      ASSERT_NO_FATAL_FAILURE(ReachRow(list, RowOf(list, l.row(name(2)))));

      // Another desktop's change, then the reload its synchronisation brings.
      std::string gone;
      switch (change) {
        case Change::kNewAbove: l.add(name(0)); break;
        case Change::kAboveGone: l.remove(gone = name(1)); break;
        case Change::kChosenGone: l.remove(gone = name(2)); break;
      }
      l.reload();
      ASSERT_TRUE(WaitUntil([&] {
        return gone.empty() ? RowOf(list, l.row(name(0))) >= 0 : RowOf(list, l.row(gone)) < 0;
      })) << "listed again";
      const std::string acted = change == Change::kChosenGone ? name(3) : name(2);
      EXPECT_EQ(Focus(), list);
      EXPECT_EQ(list->currentIndex().row(), RowOf(list, l.row(acted))) << "the ring is on " << acted;

      ASSERT_NO_FATAL_FAILURE(l.act());
      std::string want;
      for (int n = 0; n <= 3; ++n) {
        const bool there = !(n == 0 && change != Change::kNewAbove) && name(n) != gone;
        const bool kept = l.deletes ? there && name(n) != acted : name(n) == acted;
        if (kept) want += (want.empty() ? "" : ",") + name(n);
      }
      EXPECT_TRUE(WaitUntil([&] { return Scalar(l.listing(prefix)) == want; }))
          << "the key acted on " << acted << " alone: wanted \"" << want << "\", the database lists \""
          << Scalar(l.listing(prefix)) << "\"";
      // The success message, where the action gives one, and the reload after it.
      ASSERT_TRUE(testing::DrainWorkers());
      for (QMessageBox* box = nullptr; (box = ShownBox()) != nullptr;) {
        Activate(box);
        Press(Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !box->isVisible(); }));
      }
    }
  }
}

// A saved edit reloads the list while the person keeps their place in it.
TEST_F(RowKeysTest, AfterASavedEditTheFocusIsBackOnTheEditedRow) {
  testing::RealMessageBoxes boxes;
  Run("UPDATE accounts SET number = '7' WHERE name = 'Caja Chica'");  // the form asks for one
  LogInAs("dueno", "Admin");
  QAbstractItemView* list = ShowList(kAccounts, "Caja Chica");
  ASSERT_NE(list, nullptr);
  const int row = RowOf(list, "Caja Chica");
  ASSERT_NO_FATAL_FAILURE(ReachRow(list, row));
  Press(Qt::Key_F2);
  QPointer<QWidget> form = testing::ShownWindow<QWidget>(QStringLiteral("Editar Cuenta"));
  ASSERT_FALSE(form.isNull());
  ASSERT_TRUE(Shows(form, "Caja Chica"));
  Activate(form.data());
  auto* name = form->findChild<QLineEdit*>(QStringLiteral("accountName"));
  ASSERT_NE(name, nullptr);
  ASSERT_EQ(Focus(), name) << "the form opens on its first field, not " << FocusName().toStdString();
  Retype(QStringLiteral("Caja Chica 2"));
  ASSERT_EQ(name->text(), QStringLiteral("Caja Chica 2"));
  Press(Qt::Key_Return);
  ASSERT_TRUE(Activate(testing::ShownWindow<QMessageBox>(QStringLiteral("Éxito"))))
      << "saved; the windows are " << VisibleWindows().join(QStringLiteral(", ")).toStdString();
  Press(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([&] { return RowOf(list, "Caja Chica 2") == row; })) << "saved and listed again";
  ASSERT_TRUE(WaitUntil([&] { return VisibleWindows().size() == 1; }));
  EXPECT_EQ(ui_.mainWindow->focusWidget(), list) << "the window's focus stays in the list";
  EXPECT_EQ(list->currentIndex().row(), row);
  Activate(ui_.mainWindow.data());
  EXPECT_EQ(Focus(), list);
}

// Tab into a list without a current row shows the ring at once: on its first row, or round the
// whole list while it has no rows.
TEST_F(RowKeysTest, TabIntoAListShowsItsRingOnTheFirstRowOrRoundTheEmptyList) {
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));
  LogInAs("dueno", "Admin");
  struct Case {
    QString view;
    QString row;                  // a row the list shows as it opens
    std::function<void()> empty;  // leaves the list without rows; none where it always has some
  };
  const Case kCases[] = {
      {kUsers, "cajera", {}},
      {kAccounts, "Caja", {}},
      {kCategories, "Viáticos", [&] { ui_.filterCategories(QStringLiteral("zzz")); }},
      {kCustomers, "Diana",
       [&] {
         ui_.taxPayerSearchText = QStringLiteral("zzz");
         ui_.loadTaxPayers(1);
       }},
      {kTransactions, "ING", {}},
  };
  const auto ring_of = [](QAbstractItemView* list) {
    testing::Settle(0);
    return testing::FindRing(list->viewport()->grab().toImage(), FocusRingOf(list->palette()));
  };
  const auto tab_in = [&](QAbstractItemView* list) {
    QApplication::setActiveWindow(ui_.mainWindow.data());
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == ui_.mainWindow; }));
    ui_.navList->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(TabTo(list)) << "the focus is on " << FocusName().toStdString();
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.view.toStdString());
    QAbstractItemView* list = ShowList(c.view, c.row);
    ASSERT_NE(list, nullptr);
    list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    ASSERT_NO_FATAL_FAILURE(tab_in(list));
    ASSERT_EQ(list->currentIndex().row(), 0) << "the first row takes the ring";
    const testing::RingPixels on_row = ring_of(list);
    EXPECT_EQ(on_row.box.top(), list->visualRect(list->model()->index(0, 0)).top());
    EXPECT_GT(on_row.count, 0);
    if (!c.empty) continue;
    c.empty();
    ASSERT_TRUE(WaitUntil([&] { return list->model()->rowCount() == 0; })) << "the list emptied";
    ASSERT_NO_FATAL_FAILURE(tab_in(list));
    const testing::RingPixels round = ring_of(list);
    EXPECT_EQ(round.box, list->viewport()->rect());
    EXPECT_TRUE(testing::IsClosedRing(round)) << round.count << " pixels in " << round.box.width() << "x"
                                              << round.box.height();
    if (c.view == kCustomers) {
      EXPECT_TRUE(testing::SaveScreen(ui_.mainWindow, QStringLiteral("empty_list_ring")));
    }
  }
}

// Pictures of each list with its current row on the second row, in both themes.
TEST_F(RowKeysTest, PicturesOfTheCurrentRowInBothThemes) {
  LogInAs("dueno", "Admin");
  const struct {
    QString view;
    QString row;
    const char* name;
  } kLists[] = {{kUsers, "beto", "users"},
                {kAccounts, "Caja", "accounts"},
                {kCategories, "Viáticos", "categories"},
                {kCustomers, "Eva", "customers"},
                {kTransactions, "EGR", "transactions"}};
  for (int variant : {kDarkVariant, kLightVariant}) {
    ApplyTheme(*qApp, NewAppTheme(variant));
    const QString theme = variant == kLightVariant ? QStringLiteral("light") : QStringLiteral("dark");
    for (const auto& l : kLists) {
      QAbstractItemView* list = ShowList(l.view, l.row);
      ASSERT_NE(list, nullptr);
      ASSERT_NO_FATAL_FAILURE(ReachRow(list, RowOf(list, l.row)));
      testing::Settle();
      EXPECT_TRUE(testing::SaveScreen(ui_.mainWindow, QStringLiteral("current_row_%1_%2")
                                                          .arg(QString::fromUtf8(l.name), theme)));
    }
  }
}

}  // namespace
}  // namespace sorlen::ui
