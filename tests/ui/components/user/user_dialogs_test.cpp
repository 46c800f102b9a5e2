/*
 * Drives the add, edit and delete user dialogs against the real user service and checks what the
 * person sees, what the database holds and how often the caller is told to reload. A typical case
 * clears the recorded messages, shows a dialog, fills its form, clicks confirm and waits for the
 * resulting message. The service's refusals are expected as Spanish messages, and a refused action
 * must not trigger a reload. The reload counter runs on through a whole test, so expected values
 * are totals and the order of the cases matters.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/components/user/add_user_dialog.h"
#include "ui/components/user/delete_user_dialog.h"
#include "ui/components/user/edit_user_dialog.h"
#include "ui/components/user/user_dialog_fixture.h"
#include "ui/components/user/user_form.h"

namespace sorlen::ui::components::user {
namespace {

using testing::WaitUntil;

// Role names match exactly, including case: "admin" gets the same prompt as an unknown or empty
// role.
TEST(UserFormRulesTest, TheDescriptionFollowsTheExactRole) {
  const struct {
    const char* role;
    const char* description;
  } cases[] = {
      {"Admin", "Control total: Configuración SRI, Usuarios, Reportes y Finanzas."},
      {"Supervisor", "Gestión Táctica: Reportes, Reconciliación y Anulaciones. Sin acceso a configuración."},
      {"Cajero", "Operativo: Ventas y Clientes. Sin acceso a reportes financieros."},
      {"admin", "Seleccione un rol para ver sus permisos."},
      {"Contador", "Seleccione un rol para ver sus permisos."},
      {"", "Seleccione un rol para ver sus permisos."},
  };
  for (const auto& c : cases) EXPECT_EQ(RoleDescription(QString::fromUtf8(c.role)), QString::fromUtf8(c.description));

  const base::Error error("unauthorized: insufficient permissions");
  // The service's English refusal reaches the person in Spanish.
  const QString refusal = QStringLiteral("solo un administrador puede gestionar usuarios");
  // These functions return the text with a small initial letter; the dialog tests below see it
  // shown as "Error creando usuario: ...".
  EXPECT_EQ(CreateFailureText(error), "error creando usuario: " + refusal);
  EXPECT_EQ(UpdateFailureText(error), "error editando usuario: " + refusal);
  EXPECT_EQ(DeleteFailureText(error), "error eliminando usuario: " + refusal);
  domain::User ana;
  ana.Username = "ana";
  EXPECT_EQ(DeleteQuestion(ana), QStringLiteral("¿Está seguro de que desea eliminar al usuario 'ana'?"));
}

class UserDialogsTest : public testing::UserDialogTest {
 protected:
  // Gives "first|last|role" for the username, or an empty string when no such user is stored,
  // which the table of create cases relies on.
  std::string Stored(const std::string& username) {
    return Scalar("SELECT first_name || '|' || last_name || '|' || role FROM users WHERE username = '" + username +
                  "'");
  }

  // First and last name are always Carla Mena, so a row reading "Carla|Mena|..." can be told apart
  // from the Beto Ruiz users the fixture creates.
  void Fill(QWidget* form, const char* username, const char* password, const char* role) {
    Type(form, "userUsername", QString::fromUtf8(username));
    Type(form, "userPassword", QString::fromUtf8(password));
    Type(form, "userFirstName", QStringLiteral("Carla"));
    Type(form, "userLastName", QStringLiteral("Mena"));
    Type(form, "userRole", QString::fromUtf8(role));
  }
};

TEST_F(UserDialogsTest, TheFormStartsAtCajeroAndChecksEveryField) {
  NewAddUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), admin_)->Show();
  FormDialog* form = WaitForForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Crear Usuario"));
  EXPECT_EQ(form->size(), QSize(450, 400));
  EXPECT_EQ(Text(form, "userRole"), QStringLiteral("Cajero"));
  EXPECT_EQ(Text(form, "userRoleDescription"),
            QStringLiteral("Operativo: Ventas y Clientes. Sin acceso a reportes financieros."));
  EXPECT_EQ(Field<QLineEdit>(form, "userPassword")->echoMode(), QLineEdit::Password);
  auto* roles = Field<QComboBox>(form, "userRole");
  ASSERT_EQ(roles->count(), 3);
  EXPECT_EQ(roles->itemText(0), QStringLiteral("Admin"));
  EXPECT_EQ(roles->itemText(1), QStringLiteral("Supervisor"));
  EXPECT_EQ(roles->itemText(2), QStringLiteral("Cajero"));
  // With the role preset, the still empty text fields are what keep the button disabled.
  EXPECT_FALSE(form->ConfirmButton()->isEnabled());
  Screen(form, QStringLiteral("user_create_empty"));

  struct Case {
    const char* username;
    const char* password;
    const char* role;
    bool enabled;
    const char* description;
  };
  // Each row but the first and last breaks one rule: a two-letter username, a seven-character
  // password, eight blanks as password, an empty role. The last row shows that a typed role
  // outside the list is accepted, though it has no description.
  const Case cases[] = {
      {"carla", "secreto12", "Supervisor", true,
       "Gestión Táctica: Reportes, Reconciliación y Anulaciones. Sin acceso a configuración."},
      {"ca", "secreto12", "Admin", false, "Control total: Configuración SRI, Usuarios, Reportes y Finanzas."},
      {"carla", "secreto", "Cajero", false, "Operativo: Ventas y Clientes. Sin acceso a reportes financieros."},
      {"carla", "        ", "Cajero", false, "Operativo: Ventas y Clientes. Sin acceso a reportes financieros."},
      {"carla", "secreto12", "", false, "Seleccione un rol para ver sus permisos."},
      {"carla", "secreto12", "Contador", true, "Seleccione un rol para ver sus permisos."},
  };
  // The same form is reused, so each pass also checks that the button and description follow
  // changes from the previous row.
  for (const Case& c : cases) {
    Fill(form, c.username, c.password, c.role);
    EXPECT_EQ(form->ConfirmButton()->isEnabled(), c.enabled) << c.username << " " << c.password << " " << c.role;
    EXPECT_EQ(Text(form, "userRoleDescription"), QString::fromUtf8(c.description)) << c.role;
  }
  // The last row left the button enabled, so the blank first name alone must disable it.
  Type(form, "userFirstName", QStringLiteral("  "));
  EXPECT_FALSE(form->ConfirmButton()->isEnabled()) << "blank first name";
  Fill(form, "carla", "secreto12", "Admin");
  Screen(form, QStringLiteral("user_create_filled"));
}

TEST_F(UserDialogsTest, CreateStoresTheUserOrShowsTheRefusal) {
  // Serves twice: as the acting user without rights, and as the owner of the username that a later
  // case tries to take.
  const domain::User cashier = Create("cajero1", "Cajero");
  struct Case {
    const char* what;
    domain::User acting;
    const char* username;
    const char* role;
    const char* message;  // starts so
    const char* stored;
  };
  // For refusals the last column shows the table unchanged: no row for "elena", and the original
  // Beto Ruiz row for the taken name.
  const Case cases[] = {
      {"by an Admin", admin_, "carla", "Supervisor", "Éxito|Usuario creado correctamente.", "Carla|Mena|Supervisor"},
      {"a typed role", admin_, "dario", "Contador", "Éxito|Usuario creado correctamente.", "Carla|Mena|Contador"},
      {"by a Cajero", cashier, "elena", "Cajero",
       "Error|Error creando usuario: solo un administrador puede gestionar usuarios", ""},
      {"a taken name", admin_, "cajero1", "Cajero", "Error|Error creando usuario: ya existe un usuario con ese nombre",
       "Beto|Ruiz|Cajero"},
  };
  // Running total over the cases, because reloads_ is not reset between them; it ends at two.
  int successes = 0;
  for (const Case& c : cases) {
    // Dropped so that the wait below cannot be satisfied by the previous case's message.
    presenter_->seen.clear();
    NewAddUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), c.acting)->Show();
    FormDialog* form = WaitForForm();
    ASSERT_NE(form, nullptr) << c.what;
    Fill(form, c.username, "secreto12", c.role);
    form->ConfirmButton()->click();
    ASSERT_TRUE(WaitForMessages()) << c.what;
    // Compared by its beginning, since the table gives only how each message starts.
    EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.message))) << LastMessage().toStdString();
    EXPECT_EQ(Stored(c.username), c.stored) << c.what;
    if (LastMessage().startsWith(QStringLiteral("Éxito"))) successes++;
    // Waits because the reload may arrive after the message; after a refusal the count must still
    // equal the earlier total.
    ASSERT_TRUE(WaitUntil([&] { return reloads_ == successes; })) << c.what;
  }
  // Logging in shows that the password typed into the form is the one that was stored.
  EXPECT_TRUE(Users().Login(Ctx(), "carla", "secreto12"));
}

TEST_F(UserDialogsTest, EditNeedsANewPasswordAndKeepsTheServicesRules) {
  const domain::User cashier = Create("cajero1", "Cajero");
  const domain::User other_admin = Create("jefa", "Admin");
  domain::User builtin;
  {
    // Created directly because the fixture's helper always uses the name Beto Ruiz. The username
    // "admin" is what matters: the edit case below is refused although the acting user has the
    // Admin role too.
    EXPECT_TRUE(Users().CreateUser(Ctx(), "admin", "clave-segura", "Sis", "Tema", "Admin", admin_));
    builtin = *Users().Login(Ctx(), "admin", "clave-segura");
  }

  NewEditUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), admin_, cashier)->Show();
  FormDialog* form = WaitForForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Editar Usuario"));
  EXPECT_EQ(Text(form, "userUsername"), QStringLiteral("cajero1"));
  EXPECT_EQ(Text(form, "userFirstName"), QStringLiteral("Beto"));
  EXPECT_EQ(Text(form, "userLastName"), QStringLiteral("Ruiz"));
  EXPECT_EQ(Text(form, "userRole"), QStringLiteral("Cajero"));
  EXPECT_EQ(Text(form, "userPassword"), QString());
  // The other fields come prefilled from the edited user, but the password starts empty and must
  // be typed before saving.
  EXPECT_FALSE(form->ConfirmButton()->isEnabled()) << "no password typed";
  Type(form, "userPassword", QStringLiteral("nueva-clave"));
  Type(form, "userRole", QStringLiteral("Supervisor"));
  EXPECT_TRUE(form->ConfirmButton()->isEnabled());
  Screen(form, QStringLiteral("user_edit"));
  form->ConfirmButton()->click();
  ASSERT_TRUE(WaitForMessages());
  EXPECT_EQ(LastMessage(), QStringLiteral("Éxito|Usuario actualizado correctamente."));
  EXPECT_EQ(Stored("cajero1"), "Beto|Ruiz|Supervisor");
  // The login proves that the edit replaced the password along with the role.
  EXPECT_TRUE(Users().Login(Ctx(), "cajero1", "nueva-clave"));
  ASSERT_TRUE(WaitUntil([&] { return reloads_ == 1; }));

  struct Case {
    const char* what;
    domain::User acting;
    domain::User edited;
    const char* want;
  };
  // The cashier record was read before the edit above, so it still says Cajero although the stored
  // role is now Supervisor.
  const Case cases[] = {
      {"by a Cajero", cashier, other_admin, "Error editando usuario: solo un administrador puede gestionar usuarios"},
      {"the built-in admin by another", admin_, builtin,
       "Error editando usuario: solo el propio usuario admin puede modificar su cuenta"},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    // The acting user comes before the edited one here, while the delete dialog takes them the
    // other way round. Both are domain::User, so a swap would still compile.
    NewEditUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), c.acting, c.edited)->Show();
    form = WaitForForm();
    ASSERT_NE(form, nullptr) << c.what;
    Type(form, "userPassword", QStringLiteral("otra-clave-1"));
    form->ConfirmButton()->click();
    ASSERT_TRUE(WaitForMessages()) << c.what;
    // Comparing the whole list also proves that exactly one error was reported.
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.want)}) << c.what;
  }
  EXPECT_EQ(Stored("jefa"), "Beto|Ruiz|Admin");
  // Leaves time for a late reload to show up; the count must stay at the one from the successful
  // edit.
  testing::Settle(200);
  EXPECT_EQ(reloads_, 1);
}

TEST_F(UserDialogsTest, DeleteByAnAdminOrTheServicesRefusal) {
  const domain::User cashier = Create("cajero1", "Cajero");
  const domain::User other = Create("cajero2", "Cajero");
  domain::User builtin;
  {
    EXPECT_TRUE(Users().CreateUser(Ctx(), "admin", "clave-segura", "Sis", "Tema", "Admin", admin_));
    builtin = *Users().Login(Ctx(), "admin", "clave-segura");
  }
  struct Case {
    const char* what;
    domain::User acting;
    domain::User deleted;
    bool yes;
    const char* message;  // empty: nothing after the question
    int reloads;
  };
  // Order matters: cajero1 is first spared by a declined question, then acts in the second case,
  // and is deleted only in the last one. The reload column is a running total, so it stays 0 until
  // that deletion.
  const Case cases[] = {
      {"declined", admin_, cashier, false, "", 0},
      {"by a Cajero", cashier, other, true,
       "Error|Error eliminando usuario: solo un administrador puede gestionar usuarios", 0},
      {"oneself", admin_, admin_, true,
       "Error|Error eliminando usuario: no puede eliminar el usuario con el que inició sesión", 0},
      {"the built-in admin", admin_, builtin, true,
       "Error|Error eliminando usuario: el usuario admin no se puede eliminar", 0},
      {"by an Admin", admin_, cashier, true, "Usuario Eliminado|El usuario ha sido eliminado correctamente.", 1},
  };
  for (const Case& c : cases) {
    presenter_->seen.clear();
    // One answer, for the one question each dialog asks.
    presenter_->answers = {c.yes};
    // The user to delete comes first, then the acting user.
    NewDeleteUserDialog(&window_, loggers_.error, ui_.services.UserService, Reload(), c.deleted, c.acting)->Show();
    // Checked without waiting, so the question must already have been asked by the time Show
    // returns.
    ASSERT_FALSE(presenter_->seen.empty()) << c.what;
    EXPECT_EQ(presenter_->seen[0].title, QStringLiteral("Confirmar Eliminación"));
    EXPECT_EQ(presenter_->seen[0].default_answer, QStringLiteral("No")) << "Enter keeps the user";
    EXPECT_EQ(presenter_->seen[0].text,
              QStringLiteral("¿Está seguro de que desea eliminar al usuario '%1'?")
                  .arg(QString::fromStdString(c.deleted.Username)));
    // After a "No" there is no event to wait for, so the test lets some time pass and then checks
    // that the question is still the only message.
    if (*c.message == '\0') {
      testing::Settle(200);
      EXPECT_EQ(presenter_->seen.size(), 1u) << c.what;
    } else {
      // Two messages: the question and then the outcome.
      ASSERT_TRUE(WaitForMessages(2)) << c.what;
      EXPECT_EQ(LastMessage(), QString::fromUtf8(c.message)) << c.what;
    }
    ASSERT_TRUE(WaitUntil([&] { return reloads_ == c.reloads; })) << c.what;
  }
  // Of the four users only cajero1 is gone, so none of the refused deletions took effect.
  EXPECT_EQ(Scalar("SELECT string_agg(username, ',' ORDER BY username) FROM users"), "admin,cajero2,gerente");
}

}  // namespace
}  // namespace sorlen::ui::components::user
