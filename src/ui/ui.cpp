#include "ui/ui.h"

#include <QApplication>
#include <QScreen>

#include "ui/app_theme.h"

namespace sorlen::ui {

UI::UI(Services services, std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger)
    : services(std::move(services)), infoLogger(std::move(info_logger)), errorLogger(std::move(error_logger)) {}

void UI::Init(QApplication* application) {
  app = application;
  ApplyTheme(*app, NewAppTheme(kDarkVariant));
}

int UI::Run() {
  openLoginWindow();
  return app->exec();
}

void CenterOnScreen(QWidget* window) {
  QScreen* screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

}  // namespace sorlen::ui
