// Pictures of the windows a person meets before the main window, in both themes.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTest>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/dialog_presenter.h"
#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {

using testing::SaveScreen;

// Walks one login flow per theme: first run with no users, login once an account exists, then the
// password reset dialog and an error box, both opened over the login window. The order matters,
// because the rows in the users table decide what openLoginWindow shows, and ui_.mainWindow is
// read again after each opening.
class LoginScreensTest : public testing::DesktopTest {
 protected:
  // The theme belongs to the whole application and the loop ends on the light one, so dark is put
  // back for whatever test runs next in this process.
  ~LoginScreensTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  QWidget* Shown() {
    EXPECT_TRUE(testing::WindowExposed(ui_.mainWindow));
    return ui_.mainWindow;
  }
};

TEST_F(LoginScreensTest, FirstRunLoginResetAndErrorInBothThemes) {
  for (int variant : {kDarkVariant, kLightVariant}) {
    const QString theme = variant == kLightVariant ? QStringLiteral("light") : QStringLiteral("dark");
    ApplyTheme(*qApp, NewAppTheme(variant));
    // The dark pass leaves "gerente" behind; without this delete the light pass would not get the
    // first-run window.
    if (Scalar("SELECT count(*) FROM users") != "0") {
      pqxx::nontransaction(*admin_).exec("DELETE FROM users");
    }

    ui_.openLoginWindow();
    ASSERT_EQ(ui_.mainWindow->windowTitle(), QStringLiteral("Bienvenido - Crear Administrador"));
    EXPECT_TRUE(SaveScreen(Shown(), QStringLiteral("first_run_%1").arg(theme)));
    ui_.mainWindow->close();

    domain::User acting;
    acting.Role = "Admin";
    ASSERT_TRUE(ui_.services.UserService->CreateUser(base::Context::Background(), "gerente", "secreto12", "Ana",
                                                      "Pérez", "Admin", acting));
    ui_.openLoginWindow();
    QWidget* login = Shown();
    EXPECT_TRUE(SaveScreen(login, QStringLiteral("login_%1").arg(theme)));

    // These users exist only in memory: "contador" is never inserted, the dialog just receives the
    // list.
    domain::User admin;
    admin.Username = "gerente";
    domain::User other;
    other.Username = "contador";
    ui_.showResetPasswordDialog(login, {admin, other}, DatabasePassword());
    QDialog* reset = presenter_->OpenDialog(QStringLiteral("resetPasswordDialog"));
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(testing::WindowExposed(reset));
    EXPECT_TRUE(SaveScreen(reset, QStringLiteral("reset_password_%1").arg(theme)));
    reset->close();

    {
      // The real message box, as the program shows it.
      testing::RealMessageBoxes boxes;
      components::ShowError(login, QStringLiteral("credenciales incorrectas"));
      auto* box = testing::ShownWindow<QMessageBox>(QStringLiteral("Error"));
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->parentWidget(), login);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
      // The message went in as "credenciales incorrectas"; the box is expected to capitalise its
      // first letter.
      EXPECT_EQ(box->text(), QStringLiteral("Credenciales incorrectas"));
      EXPECT_TRUE(testing::WindowExposed(box));
      EXPECT_TRUE(SaveScreen(box, QStringLiteral("error_dialog_%1").arg(theme)));
      box->close();
    }
    login->close();
    testing::Settle();
  }
}

}  // namespace
}  // namespace sorlen::ui
