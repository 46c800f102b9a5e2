// Login, first run and password reset: the windows before the main window.
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"
#include "ui/components/keyboard_order.h"
#include "ui/components/screen_fit.h"
#include "ui/components/user/registration_dialog.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// HasUsers is called directly, not in a worker, so this is also how long the start may wait for
// the database.
constexpr std::chrono::seconds kHasUsersTimeout{5};
// The cause (a lock held elsewhere, a server that stopped answering, a deadline on a busy
// machine) goes to the log; the person learns what a new start does about it.
constexpr char kUsersUnknown[] =
    "No se pudo comprobar si Sorlen ya tiene usuarios: la base de datos no respondió a tiempo o no estaba "
    "disponible.\n\nSi aún no ha creado el usuario administrador, cierre Sorlen y vuelva a abrirlo: al iniciar "
    "de nuevo se comprobará otra vez y, si no hay usuarios, se abrirá la ventana para crearlo.";
constexpr std::chrono::seconds kLoginTimeout{10};
constexpr std::chrono::milliseconds kCloseDelay{100};

// The window has no parent and deletes itself when closed, so code that may run after the closing
// has to hold it through a QPointer.
QWidget* NewTopLevelWindow(const QString& title) {
  auto* window = new QWidget();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(title);
  return window;
}

// The size is set before centring, because the centred position depends on it, and both come
// before the window shows.
void ShowWindow(QWidget* window, int width, int height) {
  window->resize(width, height);
  components::CentreOnScreen(window);
  window->show();
}

}  // namespace

// Chooses between two windows: a certain answer that no users exist opens the first-run
// registration, and anything else opens the login. A failed check counts as unknown, so it leads
// to the login window with an explanation rather than to creating an administrator.
void UI::openLoginWindow() {
  auto has_users = services.UserService->HasUsers(base::Context::Background().WithTimeout(kHasUsersTimeout));
  if (!has_users) errorLogger->Printf("Error checking for users: %s", has_users.error().Message());

  if (has_users && !*has_users) {
    QWidget* window = NewTopLevelWindow(QStringLiteral("Bienvenido - Crear Administrador"));
    mainWindow = window;
    QPointer<QWidget> first_run = window;
    // On completion this method runs again and repeats the user check, which leads to the login
    // window once it finds the new user. The QPointer covers a first-run window that was closed
    // and deleted before then.
    auto form = components::user::NewRegistrationDialog(
        window, services.UserService, infoLogger, [this, first_run] {
          // The login window shows before this one closes, so the application never finds
          // itself without a window and quits.
          openLoginWindow();
          if (first_run) first_run->close();
        });
    form->Show();
    ShowWindow(window, 500, 400);
    return;
  }

  QWidget* window = NewTopLevelWindow(QStringLiteral("Login - Sorlen"));
  mainWindow = window;
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(makeLoginUI(window));
  ShowWindow(window, 400, 300);
  // Shown last, so the message has a visible window to open over.
  if (!has_users) components::ShowError(window, QString::fromUtf8(kUsersUnknown));
}

QWidget* UI::makeLoginUI(QWidget* window) {
  auto* content = new QWidget(window);
  auto* grid = new QGridLayout(content);
  // Rows 0 and 2 are empty and share the spare height equally, which keeps the form in row 1
  // centred vertically.
  grid->setRowStretch(0, 1);
  grid->setRowStretch(2, 1);

  auto* middle = new QWidget(content);
  auto* box = new QVBoxLayout(middle);
  box->setContentsMargins(16, 0, 16, 0);
  auto* form = new QFormLayout();
  auto* username = new QLineEdit(middle);
  username->setObjectName(QStringLiteral("loginUsername"));
  username->setPlaceholderText(QStringLiteral("Nombre de usuario"));
  auto* password = new QLineEdit(middle);
  password->setObjectName(QStringLiteral("loginPassword"));
  password->setPlaceholderText(QStringLiteral("Contraseña"));
  password->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Nombre de Usuario"), username);
  form->addRow(QStringLiteral("Contraseña"), password);
  box->addLayout(form);
  auto* submit = new QPushButton(QStringLiteral("Ingresar"), middle);
  submit->setObjectName(QStringLiteral("loginSubmit"));
  submit->setDefault(true);
  box->addWidget(submit, 0, Qt::AlignRight);
  auto* forgot = new QPushButton(QStringLiteral("¿Olvidaste tu contraseña?"), middle);
  forgot->setObjectName(QStringLiteral("forgotPassword"));
  components::SetImportance(forgot, components::Importance::kLow);
  box->addWidget(forgot, 0, Qt::AlignHCenter);
  grid->addWidget(middle, 1, 0);

  QPointer<QWidget> guard = window;
  // The fields are read at the moment of submitting, so each attempt sends the text then in them.
  auto submit_login = [this, guard, username, password] {
    if (guard) login(guard, username->text(), password->text());
  };
  connect(submit, &QPushButton::clicked, content, submit_login);
  // Qt lets a default button answer Enter only inside a QDialog. This window is a plain QWidget,
  // so Enter in the form has to be connected to the button separately.
  components::SubmitOnEnter(content, submit);
  username->setFocus(Qt::OtherFocusReason);
  connect(forgot, &QPushButton::clicked, content, [this, guard] {
    if (guard) askResetProof(guard);
  });
  return content;
}

// The service call runs on the calling thread and holds it for up to kLoginTimeout. On failure the
// window stays open with its fields unchanged, ready for another attempt.
void UI::login(QWidget* window, const QString& username, const QString& password) {
  auto user = services.UserService->Login(base::Context::Background().WithTimeout(kLoginTimeout),
                                          username.toStdString(), password.toStdString());
  if (!user) {
    components::ShowError(window, user.error());
    return;
  }
  // The user must be set before the main window opens, as actions such as openExpenseEntry do
  // nothing without one.
  currentUser = std::move(*user);
  openMainWindow();
  // Hidden only after openMainWindow has run, and closed a moment later: this method is reached
  // from the window's own submit button, and closing deletes the window. The QPointer covers a
  // window that is gone before the 100 ms pass.
  window->hide();
  QPointer<QWidget> login_window = window;
  QTimer::singleShot(kCloseDelay, this, [login_window] {
    if (login_window) login_window->close();
  });
}

}  // namespace sorlen::ui
