#include "support/screen_bounds_check.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace sorlen::testing {

bool ScreenBoundsCheck::eventFilter(QObject* watched, QEvent* event) {
  // Sent once the widget's own show handling (a message box sizes itself there) is done.
  if (event->type() != QEvent::ShowToParent || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  const Qt::WindowType type = window->windowType();
  if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog)) return false;
  const QRect available = window->screen()->availableGeometry();
  if (!available.contains(window->frameGeometry())) {
    ADD_FAILURE() << "\"" << window->windowTitle().toStdString() << "\" (" << window->metaObject()->className()
                  << ") reaches past the screen: frame " << window->frameGeometry().width() << "x"
                  << window->frameGeometry().height() << " at " << window->frameGeometry().x() << ","
                  << window->frameGeometry().y() << ", free area " << available.width() << "x"
                  << available.height();
  }
  return false;
}

}  // namespace sorlen::testing
