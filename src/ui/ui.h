#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/category.h"
#include "domain/paginated_result.h"
#include "domain/user.h"
#include "logging/logger.h"
#include "ui/services.h"

class QApplication;

namespace sorlen::ui {

// The one record of the desktop's state: the services, the current top-level window, the
// logged-in user and what the views share. Everything here is read and changed on the UI
// thread; workers get copies and hand results back through components::RunOnUiThread.
class UI : public QObject {
  Q_OBJECT

 public:
  UI(Services services, std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger);

  // Keeps the application and puts the dark theme on it. Called once, before Run.
  void Init(QApplication* app);
  // Opens the login or first-run window, then runs the event loop until the application quits.
  int Run();

  // Login, first run and password reset.
  void openLoginWindow();
  QWidget* makeLoginUI(QWidget* window);
  void showResetPasswordDialog(QWidget* parent, const std::vector<domain::User>& admins, const std::string& proof);

  // Main window.
  void openMainWindow();

  Services services;
  QApplication* app = nullptr;
  QPointer<QWidget> mainWindow;
  std::optional<domain::User> currentUser;
  domain::PaginatedResult<domain::Category> categories;
  std::map<QString, QPointer<QWidget>> viewCache;
  std::shared_ptr<logging::Logger> infoLogger;
  std::shared_ptr<logging::Logger> errorLogger;

 private:
  void login(QWidget* window, const QString& username, const QString& password);
  void askResetProof(QWidget* window);
  void listAdminsForReset(QWidget* window, const std::string& proof);
  void resetPassword(QWidget* window, const std::string& username, const QString& password,
                     const QString& confirmation, const std::string& proof);
};

// Centres a top-level window on its screen.
void CenterOnScreen(QWidget* window);

}  // namespace sorlen::ui
