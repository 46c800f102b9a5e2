/*
 * Drives the windows shown before anyone is logged in: the first-run form, the login form and the
 * password recovery dialogs. A test makes its users through the user service, opens the window
 * with ui_.openLoginWindow(), works widgets found by object name and then compares the recorded
 * messages, the window title, ui_.currentUser and rows read straight from the database.
 * ui_.mainWindow is replaced as the flow advances, so lookups start from it afresh. The last two
 * tests make the check for existing users fail, once through a wrapper service and once through a
 * table lock, and expect the login form instead of the first run.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <pqxx/transaction>
#include <string>

#include "support/screenshots.h"
#include "ui/desktop_fixture.h"
#include "ui/components/form_dialog.h"
#include "ui/components/user/registration_dialog.h"

namespace sorlen::ui {
namespace {

using testing::DesktopTest;
using testing::WaitUntil;

class LoginWindowTest : public DesktopTest {
 protected:
  // Searches the window that is current at the moment of the call, so a pointer got before a
  // window change belongs to the old one. Null means no window, or no child of that name and type;
  // the helpers below use the result unchecked and so need the matching window to be open.
  template <typename T>
  T* Find(const char* name) {
    if (!ui_.mainWindow) return nullptr;
    return ui_.mainWindow->findChild<T*>(QString::fromUtf8(name));
  }

  // Only types; the caller presses "firstRunCreate". The two names are fixed, and the first-run
  // test looks for first_name = 'Ana' in the stored row.
  void FillFirstRun(const QString& username, const QString& password) {
    Find<QLineEdit>("firstRunUsername")->setText(username);
    Find<QLineEdit>("firstRunPassword")->setText(password);
    Find<QLineEdit>("firstRunFirstName")->setText(QStringLiteral("Ana"));
    Find<QLineEdit>("firstRunLastName")->setText(QStringLiteral("Pérez"));
  }

  // The first administrator is created as the first run does; later ones by the first.
  void CreateAdmin(const std::string& username, const std::string& password) {
    const auto ctx = base::Context::Background();
    auto& users = *ui_.services.UserService;
    domain::User acting;
    acting.Role = "Admin";
    // While first_admin_ is empty the acting user is a bare record with nothing but its role set.
    // From the second call on it is the stored user as Login returned it.
    if (first_admin_) acting = *first_admin_;
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(users.CreateUser(ctx, username, password, "Ana", "Pérez", "Admin", acting));
    if (!first_admin_) first_admin_ = *users.Login(ctx, username, password);
  }

  // Empty until CreateAdmin has succeeded once. Each test gets a new fixture object, so the value
  // never carries over to the next test.
  std::optional<domain::User> first_admin_;

  // click() runs directly connected handlers before it returns, which is why the tests read the
  // errors and ui_.currentUser right after this call without waiting.
  void Login(const QString& username, const QString& password) {
    Find<QLineEdit>("loginUsername")->setText(username);
    Find<QLineEdit>("loginPassword")->setText(password);
    Find<QPushButton>("loginSubmit")->click();
  }

  // The title is how the tests tell which window is open; without a window it is empty and matches
  // none of them.
  QString WindowTitle() const { return ui_.mainWindow ? ui_.mainWindow->windowTitle() : QString(); }

  // Starts the password recovery and answers the proof dialog.
  void StartReset(const std::string& proof) {
    Find<QPushButton>("forgotPassword")->click();
    // The proof dialog has to be open as soon as the click returns, since it is looked up without
    // a wait. What follows the confirmation comes later, and the callers wait for it.
    auto* dialog = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("resetProofDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("resetProof"))->setText(QString::fromStdString(proof));
    dialog->ConfirmButton()->click();
  }
};

// Submits the form twice. "ab" with a password of ten characters is refused; "gerente" with
// "secreto1", which has eight, is accepted. The shorter password passes, so the length of the
// first one cannot be what was refused.
TEST_F(LoginWindowTest, FirstRunCreatesTheAdministratorThenShowsLogin) {
  ui_.openLoginWindow();
  ASSERT_EQ(WindowTitle(), QStringLiteral("Bienvenido - Crear Administrador"));
  EXPECT_EQ(ui_.mainWindow->size(), QSize(500, 400));

  FillFirstRun(QStringLiteral("ab"), QStringLiteral("secreto123"));
  Find<QPushButton>("firstRunCreate")->click();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Por favor corrige los errores en el formulario")});
  // The refusal has to come before anything is written, not just show a message.
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), "0");

  FillFirstRun(QStringLiteral("gerente"), QStringLiteral("secreto1"));
  // Taken before the click, because ui_.mainWindow points to another window afterwards. A QPointer
  // turns null when its widget is destroyed, which a title cannot show.
  QPointer<QWidget> first_run = ui_.mainWindow;
  Find<QPushButton>("firstRunCreate")->click();
  ASSERT_FALSE(presenter_->seen.empty());
  EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Éxito"));
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Usuario administrador creado."));
  // The password must be stored as a bcrypt string of cost 10: 7 characters for "$2a$10$", 22 of
  // salt and 31 of hash make the 60. All conditions sit in one query, so "1" means a single row
  // meets them together.
  EXPECT_EQ(Scalar("SELECT count(*) FROM users WHERE username = 'gerente' AND role = 'Admin' AND first_name = 'Ana' "
                   "AND password_hash LIKE '$2a$10$%' AND length(password_hash) = 60"),
            "1");
  // Counting without conditions shows that no second row was written beside the expected one.
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), "1");

  EXPECT_EQ(WindowTitle(), QStringLiteral("Login - Sorlen"));
  EXPECT_EQ(ui_.mainWindow->size(), QSize(400, 300));
  // The first-run window is destroyed some time after the new one opens, hence the wait. The
  // visibility check comes after it, to show that the old window's end did not take the login
  // window along.
  ASSERT_TRUE(WaitUntil([&] { return first_run.isNull(); }));
  EXPECT_TRUE(ui_.mainWindow->isVisible());
}

TEST_F(LoginWindowTest, FirstRunIsRefusedOnceAUserExists) {
  // The user has to exist before the form is submitted. The dialog is then built directly, because
  // openLoginWindow() shows the login form once there is a user.
  CreateAdmin("gerente", "secreto12");
  QWidget window;
  // The last argument runs on success, so reaching it fails the test.
  auto form = components::user::NewRegistrationDialog(&window, ui_.services.UserService, loggers_.info,
                                                      [] { FAIL() << "no success after a refusal"; });
  form->Show();
  form->UsernameEntry()->setText(QStringLiteral("intruso"));
  form->PasswordEntry()->setText(QStringLiteral("secreto12"));
  form->CreateButton()->click();
  ASSERT_EQ(presenter_->Errors().size(), 1u);
  EXPECT_TRUE(presenter_->Errors()[0].contains(QStringLiteral("Ya existe un usuario"))) << presenter_->Errors()[0].toStdString();
  EXPECT_EQ(Scalar("SELECT count(*) FROM users"), "1");
}

TEST_F(LoginWindowTest, LoginRefusesWrongCredentialsAndOpensTheMainWindow) {
  CreateAdmin("gerente", "secreto12");
  ui_.openLoginWindow();
  ASSERT_EQ(WindowTitle(), QStringLiteral("Login - Sorlen"));

  struct Attempt {
    const char* username;
    const char* password;
  };
  // "gerente " has the right password and one trailing space, so names are compared as typed,
  // without trimming. An unknown name, a wrong password and empty entries all give the same
  // message, which does not tell whether the user exists.
  const Attempt kRefused[] = {{"gerente", "otra-clave"}, {"gerente ", "secreto12"}, {"", ""}, {"nadie", "secreto12"}};
  for (const Attempt& a : kRefused) {
    // Messages pile up in `seen`; without clearing, the second attempt would find two errors and
    // the comparison with a single one would fail.
    presenter_->seen.clear();
    Login(QString::fromUtf8(a.username), QString::fromUtf8(a.password));
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Credenciales incorrectas")}) << a.username;
    EXPECT_FALSE(ui_.currentUser.has_value());
    EXPECT_EQ(WindowTitle(), QStringLiteral("Login - Sorlen"));
    EXPECT_EQ(Find<QLineEdit>("loginUsername")->text(), QString::fromUtf8(a.username)) << "the entries keep their text";
  }

  // Kept because a successful login replaces ui_.mainWindow. The old window is hidden at once but
  // deleted later, so it can still be asked whether it is visible before the wait for its end.
  QPointer<QWidget> login = ui_.mainWindow;
  Login(QStringLiteral("gerente"), QStringLiteral("secreto12"));
  ASSERT_TRUE(ui_.currentUser.has_value());
  EXPECT_EQ(ui_.currentUser->Username, "gerente");
  EXPECT_EQ(WindowTitle(), QStringLiteral("Sorlen"));
  EXPECT_FALSE(login->isVisible());
  EXPECT_TRUE(WaitUntil([&] { return login.isNull(); })) << "the login window closes shortly after";
}

TEST_F(LoginWindowTest, ResetNeedsTheDatabasePasswordFirst) {
  CreateAdmin("gerente", "secreto12");
  ui_.openLoginWindow();

  StartReset("no-es-la-clave");
  // The proof is checked after the click has returned, so the error is waited for. Once it is
  // there, the absence of the second dialog means something; checked earlier, it could simply not
  // have opened yet.
  ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Contraseña de la base de datos incorrecta")});
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("resetPasswordDialog")), nullptr) << "nobody is listed";

  presenter_->seen.clear();
  StartReset(DatabasePassword());
  components::FormDialog* dialog = nullptr;
  // The lambda writes to `dialog` by reference on each try, so the variable holds the open dialog
  // once the wait succeeds.
  ASSERT_TRUE(WaitUntil([&] {
    dialog = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("resetPasswordDialog"));
    return dialog != nullptr;
  }));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Restablecer Contraseña"));
  // With a single administrator the selector already stands on it, and the test picks nobody.
  EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("resetUser"))->currentText(), QStringLiteral("gerente"));
  dialog->findChild<QLineEdit*>(QStringLiteral("resetNewPassword"))->setText(QStringLiteral("nueva-clave"));
  dialog->findChild<QLineEdit*>(QStringLiteral("resetConfirmPassword"))->setText(QStringLiteral("nueva-clave"));
  dialog->ConfirmButton()->click();
  ASSERT_FALSE(presenter_->seen.empty());
  EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Éxito"));
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Contraseña actualizada. Ahora puedes iniciar sesión."));

  // Logging in through the window shows that the new password was stored and that the window is
  // still usable after the recovery.
  Login(QStringLiteral("gerente"), QStringLiteral("nueva-clave"));
  EXPECT_TRUE(ui_.currentUser.has_value());
}

TEST_F(LoginWindowTest, ResetChecksThePasswordsBeforeSaving) {
  CreateAdmin("gerente", "secreto12");
  CreateAdmin("contador", "secreto12");
  ui_.openLoginWindow();
  struct Case {
    const char* password;
    const char* confirmation;
    const char* error;
  };
  // The first pair differs just in the case of its last letter. The second has 7 characters but 14
  // bytes in UTF-8, so counting bytes would let it through; the third has 8 characters and is
  // accepted. A null error marks the case that must succeed.
  const Case kCases[] = {
      {"nueva-clave", "nueva-clavE", "Las contraseñas no coinciden"},
      {"ñáéíóúü", "ñáéíóúü", "La contraseña debe tener al menos 8 caracteres"},
      {"ñáéíóúüö", "ñáéíóúüö", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.password);
    presenter_->seen.clear();
    StartReset(DatabasePassword());
    components::FormDialog* dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      dialog = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("resetPasswordDialog"));
      return dialog != nullptr;
    }));
    auto* select = dialog->findChild<QComboBox*>(QStringLiteral("resetUser"));
    ASSERT_EQ(select->count(), 2) << "every administrator can be chosen";
    // Two administrators are listed, and the login below is made as "gerente", so the choice is
    // set explicitly and does not depend on the list's order.
    select->setCurrentText(QStringLiteral("gerente"));
    dialog->findChild<QLineEdit*>(QStringLiteral("resetNewPassword"))->setText(QString::fromUtf8(c.password));
    dialog->findChild<QLineEdit*>(QStringLiteral("resetConfirmPassword"))->setText(QString::fromUtf8(c.confirmation));
    dialog->ConfirmButton()->click();
    if (c.error != nullptr) {
      EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.error)});
    } else {
      EXPECT_TRUE(presenter_->Errors().empty());
      // Asking the service, not the window, proves the password was stored while the login window
      // stays open.
      EXPECT_TRUE(ui_.services.UserService->Login(base::Context::Background(), "gerente", c.password));
    }
    testing::Settle();
  }
}

// A user service whose existing-users check fails, to see which window opens.
class FailingUsers : public ui::UserService {
 public:
  // Shares ownership of the wrapped service, which stays alive here after the wrapper has taken
  // its place in ui_.services.
  explicit FailingUsers(std::shared_ptr<ui::UserService> real) : real_(std::move(real)) {}
  // An error is not the same as `false`: `false` would mean an empty table and lead to the first
  // run. The other methods forward unchanged, so the rest of the window works on the database.
  base::Result<bool> HasUsers(const base::Context&) override { return base::Fail("conexión rechazada"); }
  base::Result<domain::User> Login(const base::Context& c, const std::string& u, const std::string& p) override {
    return real_->Login(c, u, p);
  }
  base::Result<std::vector<domain::User>> GetAdminUsers(const base::Context& c, const std::string& p) override {
    return real_->GetAdminUsers(c, p);
  }
  base::Status ResetPassword(const base::Context& c, const std::string& u, const std::string& p,
                             const std::string& proof) override {
    return real_->ResetPassword(c, u, p, proof);
  }
  base::Status CreateUser(const base::Context& c, const std::string& u, const std::string& p, const std::string& f,
                          const std::string& l, const std::string& r, const domain::User& a) override {
    return real_->CreateUser(c, u, p, f, l, r, a);
  }
  base::Status DeleteUser(const base::Context& c, std::int64_t id, const domain::User& a) override {
    return real_->DeleteUser(c, id, a);
  }
  base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& c, const domain::User& a) override {
    return real_->GetAllUsers(c, a);
  }
  base::Status UpdateUser(const base::Context& c, std::int64_t id, const std::string& u, const std::string& p,
                          const std::string& f, const std::string& l, const std::string& r,
                          const domain::User& a) override {
    return real_->UpdateUser(c, id, u, p, f, l, r, a);
  }

 private:
  std::shared_ptr<ui::UserService> real_;
};

// Both tests below compare against this text, so a failing service and a check that runs out of
// time must lead to the same message.
const QString kUsersUnknown = QStringLiteral(
    "No se pudo comprobar si Sorlen ya tiene usuarios: la base de datos no respondió a tiempo o no estaba "
    "disponible.\n\nSi aún no ha creado el usuario administrador, cierre Sorlen y vuelva a abrirlo: al iniciar "
    "de nuevo se comprobará otra vez y, si no hay usuarios, se abrirá la ventana para crearlo.");

TEST_F(LoginWindowTest, FailedUsersCheckNeverOffersTheFirstRun) {
  // The argument is evaluated before the assignment, so the wrapper gets the former service and
  // not itself. It has to be in place before the window opens, as that is when the check runs. No
  // user is created here, so a working check would have offered the first run.
  ui_.services.UserService = std::make_shared<FailingUsers>(ui_.services.UserService);
  ui_.openLoginWindow();
  EXPECT_EQ(WindowTitle(), QStringLiteral("Login - Sorlen"));
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{kUsersUnknown});
}

// The start on a database without users while another session holds a lock on them: the check
// runs out of its time, the login window opens with what to do over it and the cause goes to the
// log; once the lock is gone, opening again offers the first run.
TEST_F(LoginWindowTest, UsersCheckCutByALockShowsLoginWithWhatToDo) {
  // With this object alive the error is looked for as a QMessageBox on screen, not among the
  // presenter's recorded errors.
  testing::RealMessageBoxes boxes;
  {
    pqxx::work holder(*admin_);
    // ACCESS EXCLUSIVE conflicts with every other lock mode, even that of a plain SELECT, so
    // merely reading the table has to wait. openLoginWindow() runs on this thread while the lock
    // is held and can therefore return only after the check gave up.
    holder.exec("LOCK TABLE users IN ACCESS EXCLUSIVE MODE");
    ui_.openLoginWindow();
    // PostgreSQL keeps the lock until the transaction ends, so this is what lets the second
    // opening read the table.
    holder.abort();
  }
  ASSERT_EQ(WindowTitle(), QStringLiteral("Login - Sorlen"));
  auto* box = testing::ShownWindow<QMessageBox>(QStringLiteral("Error"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), ui_.mainWindow);
  EXPECT_EQ(box->text(), kUsersUnknown);
  EXPECT_TRUE(testing::WindowExposed(box));
  EXPECT_TRUE(testing::SaveScreen(box, QStringLiteral("users_check_failed")));
  std::string logged;
  // Reads every file in the folder, so the test does not depend on how log files are named.
  for (const auto& file : std::filesystem::directory_iterator(dir_.Path() / "logs")) {
    logged += testing::ReadFile(file.path());
  }
  EXPECT_NE(logged.find("Error checking for users: "), std::string::npos) << logged;
  // Box and window are closed first, so that the title read below can only come from the newly
  // opened window.
  box->close();
  ui_.mainWindow->close();
  testing::Settle();

  ui_.openLoginWindow();
  EXPECT_EQ(WindowTitle(), QStringLiteral("Bienvenido - Crear Administrador"));
}

}  // namespace
}  // namespace sorlen::ui
