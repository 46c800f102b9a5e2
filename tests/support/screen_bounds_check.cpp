/*
 * Turns a top-level window that does not fit its screen into a failure of the running test. Events
 * are filtered by type, then by kind of window, and only then is the geometry compared. It only
 * observes, so every event goes on to its receiver.
 */
#include "support/screen_bounds_check.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include "ui/components/screen_fit.h"

namespace sorlen::testing {

namespace {

void Report(const QWidget* window, const QRect& frame, const QRect& available, const char* what) {
  ADD_FAILURE() << "\"" << window->windowTitle().toStdString() << "\" (" << window->metaObject()->className() << ") "
                << what << ": frame " << frame.width() << "x" << frame.height() << " at " << frame.x() << ","
                << frame.y() << ", free area " << available.width() << "x" << available.height();
}

}  // namespace

bool ScreenBoundsCheck::eventFilter(QObject* watched, QEvent* event) {
  // Sent once the widget's own show handling (a message box sizes itself there) is done.
  const bool shown = event->type() == QEvent::ShowToParent;
  // The widget check must come before the cast below, since a filter can be handed objects that
  // are not widgets.
  if ((!shown && event->type() != QEvent::Resize) || !watched->isWidgetType()) return false;
  auto* window = static_cast<QWidget*>(watched);
  const Qt::WindowType type = window->windowType();
  // Child widgets, popups and tool tips are left out.
  if (!window->isWindow() || (type != Qt::Window && type != Qt::Dialog)) return false;
  const QRect available = window->screen()->availableGeometry();
  const QRect frame = window->geometry().marginsAdded(ui::components::FrameAllowance(window));
  if (shown && !available.contains(frame)) {
    // After showing, only size counts: a window that merely moved partly off the screen is not
    // reported here.
    Report(window, frame, available, "reaches past the screen");
  } else if (!shown && window->isVisible() && (frame.width() > available.width() || frame.height() > available.height())) {
    Report(window, frame, available, "grew larger than the screen");
  }
  return false;
}

}  // namespace sorlen::testing
