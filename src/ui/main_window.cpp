// The main window after a successful login.
#include <QLabel>
#include <QVBoxLayout>

#include "ui/ui.h"

namespace sorlen::ui {

void UI::openMainWindow() {
  auto* window = new QWidget();
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QStringLiteral("Sorlen"));
  mainWindow = window;
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(new QLabel(QStringLiteral("Bienvenido, %1").arg(QString::fromStdString(currentUser->Username)), window));
  window->resize(1280, 720);
  CenterOnScreen(window);
  window->show();
}

}  // namespace sorlen::ui
