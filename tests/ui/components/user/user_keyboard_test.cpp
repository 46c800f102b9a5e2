// The user dialogs from the keyboard alone: the role a person picks in "Rol" with the keys is
// the role shown and the role stored, and Enter there saves like in any other field.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <string>
#include <vector>

#include "ui/components/user/add_user_dialog.h"
#include "ui/components/user/edit_user_dialog.h"
#include "ui/components/user/user_dialog_fixture.h"
#include "ui/keyboard_keys.h"

namespace sorlen::ui::components::user {
namespace {

using testing::WaitUntil;

// What the person does in "Rol" after reaching it with Tab: keys, or text typed over it.
struct RoleKeys {
  const char* what;
  std::vector<Qt::Key> keys;
  const char* typed;  // typed over the whole field before the keys, when not null
  const char* role;   // shown, then stored
};

const RoleKeys kRoleKeys[] = {
    {"Enter on the preset role", {}, nullptr, "Cajero"},
    {"Up once", {Qt::Key_Up}, nullptr, "Supervisor"},
    {"Up twice", {Qt::Key_Up, Qt::Key_Up}, nullptr, "Admin"},
    {"Up past the first", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, nullptr, "Admin"},
    {"Down past the last", {Qt::Key_Down}, nullptr, "Cajero"},
    {"Up twice then Down", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}, nullptr, "Supervisor"},
    {"a role typed whole", {}, "Admin", "Admin"},
    {"the start of a role, completed", {}, "Sup", "Supervisor"},
    {"a role in lower case", {}, "admin", "admin"},
    {"a role not offered", {}, "Contador", "Contador"},
    {"a role not offered, then Down", {Qt::Key_Down}, "Contador", "Admin"},
};

class UserKeyboardTest : public testing::UserDialogTest, protected testing::KeyboardKeys {
 protected:
  // The role of `username` as the service reads it back from the database.
  std::string StoredRole(const std::string& username) {
    const auto users = Users().GetAllUsers(Ctx(), admin_);
    EXPECT_TRUE(users);
    if (!users) return "<error>";
    for (const domain::User& user : *users) {
      if (user.Username == username) return user.Role;
    }
    return "<missing>";
  }

  // From wherever the focus is in the open form: Tab to "Rol", the case's keys, then Enter.
  // Returns the role shown when Enter was pressed.
  QString PickRoleAndSave(FormDialog* form, const RoleKeys& c) {
    auto* role = Field<QComboBox>(form, "userRole");
    EXPECT_TRUE(TabTo(role)) << c.what;
    if (c.typed != nullptr) Retype(QString::fromUtf8(c.typed));
    for (Qt::Key key : c.keys) Press(key);
    const QString shown = role->currentText();
    EXPECT_EQ(Text(form, "userRoleDescription"), RoleDescription(shown)) << c.what;
    EXPECT_TRUE(form->ConfirmButton()->isEnabled()) << c.what;
    QPointer<FormDialog> open = form;
    Press(Qt::Key_Return);
    EXPECT_TRUE(open.isNull() || !open->isVisible()) << c.what << ": Enter in \"Rol\" saves the form";
    EXPECT_TRUE(WaitForMessages()) << c.what;
    return shown;
  }

  // From "Usuario", where a new form opens: the new user's fields up to "Rol", typed with Tab
  // between them.
  void WriteNewUser(const std::string& username) {
    Write(QString::fromStdString(username));
    Next(QStringLiteral("secreto12"));
    Next(QStringLiteral("Carla"));
    Next(QStringLiteral("Mena"));
  }
};

TEST_F(UserKeyboardTest, NewUserIsStoredWithTheRoleShown) {
  int n = 0;
  for (const RoleKeys& c : kRoleKeys) {
    presenter_->seen.clear();
    const std::string username = "nuevo" + std::to_string(++n);
    NewAddUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), admin_)->Show();
    FormDialog* form = Activate(WaitForForm());
    ASSERT_NE(form, nullptr) << c.what;
    EXPECT_EQ(FocusName(), QStringLiteral("userUsername")) << c.what;
    WriteNewUser(username);
    const QString shown = PickRoleAndSave(form, c);
    EXPECT_EQ(shown, QString::fromUtf8(c.role)) << c.what;
    EXPECT_EQ(LastMessage(), QStringLiteral("Éxito|Usuario creado correctamente.")) << c.what;
    EXPECT_EQ(StoredRole(username), c.role) << c.what;
  }
}

TEST_F(UserKeyboardTest, EditedUserIsStoredWithTheRoleShown) {
  int n = 0;
  for (const RoleKeys& c : kRoleKeys) {
    presenter_->seen.clear();
    const std::string username = "cajero" + std::to_string(++n);
    const domain::User cashier = Create(username, "Cajero");
    NewEditUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), admin_, cashier)->Show();
    FormDialog* form = Activate(WaitForForm());
    ASSERT_NE(form, nullptr) << c.what;
    EXPECT_EQ(Text(form, "userRole"), QStringLiteral("Cajero")) << c.what;
    ASSERT_TRUE(TabTo(Field(form, "userPassword"))) << c.what;
    Write(QStringLiteral("nueva-clave"));
    const QString shown = PickRoleAndSave(form, c);
    EXPECT_EQ(shown, QString::fromUtf8(c.role)) << c.what;
    EXPECT_EQ(LastMessage(), QStringLiteral("Éxito|Usuario actualizado correctamente.")) << c.what;
    EXPECT_EQ(StoredRole(username), c.role) << c.what;
  }
}

TEST_F(UserKeyboardTest, ARoleTypedOutsideTheOptionsGrantsNothing) {
  for (const char* typed : {"Contador", "admin", "Admin "}) {
    presenter_->seen.clear();
    NewAddUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), admin_)->Show();
    FormDialog* form = Activate(WaitForForm());
    ASSERT_NE(form, nullptr) << typed;
    WriteNewUser("tecleado");
    ASSERT_EQ(PickRoleAndSave(form, RoleKeys{typed, {}, typed, typed}), QString::fromUtf8(typed));
    EXPECT_EQ(StoredRole("tecleado"), typed);
    const auto typist = Users().Login(Ctx(), "tecleado", "secreto12");
    ASSERT_TRUE(typist) << typed;
    EXPECT_FALSE(Users().GetAllUsers(Ctx(), *typist)) << typed << ": no administrator";
    EXPECT_FALSE(Users().CreateUser(Ctx(), "intruso", "secreto12", "X", "Y", "Admin", *typist)) << typed;
    ASSERT_TRUE(Users().DeleteUser(Ctx(), typist->ID, admin_)) << typed;
  }
  EXPECT_EQ(StoredRole("intruso"), "<missing>");
}

}  // namespace
}  // namespace sorlen::ui::components::user
