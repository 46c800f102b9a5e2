#include "ui/components/screen_fit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace sorlen::ui::components {

namespace {

constexpr const char* kFitterName = "screenFit";
// A window manager's title bar and borders, until the window is mapped and its real frame known.
constexpr QMargins kTypicalDecoration{4, 32, 4, 4};

QScreen* ScreenOf(QWidget* window) {
  QWidget* anchor = window->parentWidget() != nullptr ? window->parentWidget()->window() : window;
  if (anchor->screen() != nullptr) return anchor->screen();
  return QGuiApplication::primaryScreen();
}

QMargins Decoration(QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                       frame.bottom() - client.bottom());
  if (known.isNull() && !window->windowFlags().testFlag(Qt::FramelessWindowHint) &&
      QGuiApplication::platformName() != QStringLiteral("offscreen")) {
    return kTypicalDecoration;
  }
  return known;
}

// Only windows a person moves and reads; menus, pop-ups and tooltips place themselves.
bool IsFittedWindow(const QWidget* widget) {
  if (!widget->isWindow()) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

class ScreenFitter : public QObject {
 public:
  explicit ScreenFitter(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kFitterName)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Sized before the window is mapped, so it never appears at its first, larger size; checked
    // again once the widget's own show handling has placed it.
    if ((event->type() == QEvent::Show && !event->spontaneous()) || event->type() == QEvent::ShowToParent) {
      if (!watched->isWidgetType() || !IsFittedWindow(static_cast<QWidget*>(watched))) return false;
      auto* window = static_cast<QWidget*>(watched);
      if (event->type() == QEvent::Show) {
        FitToScreen(window);
      } else {
        KeepInsideScreen(window);
      }
    }
    return false;
  }
};

}  // namespace

QRect FittedFrame(const QRect& frame, const QRect& available, const QRect* over) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  if (over != nullptr) fitted.moveCenter(over->center());
  fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
  return fitted;
}

void FitToScreen(QWidget* window) {
  QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return;
  const QMargins decoration = Decoration(window);
  const QRect frame = window->geometry().marginsAdded(decoration);
  QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  // A dialog that its code placed keeps its place (QDialog clears the flag after centring itself).
  const bool placed_by_code = window->testAttribute(Qt::WA_Moved);
  const bool centre = parent != nullptr && parent->isVisible() && !placed_by_code;
  const QRect parent_frame = centre ? parent->frameGeometry() : QRect();
  const QRect fitted = FittedFrame(frame, screen->availableGeometry(), centre ? &parent_frame : nullptr);
  const QRect client = fitted.marginsRemoved(decoration);
  if (client.size() != window->size()) window->resize(client.size());
  // A layout's minimum may keep the window larger than asked; it is placed as it came out.
  const QRect placed = FittedFrame(QRect(fitted.topLeft(), window->size().grownBy(decoration)),
                                   screen->availableGeometry(), centre ? &parent_frame : nullptr);
  window->move(placed.topLeft());
  // QDialog then centres itself again at its final size (a message box sizes itself late).
  window->setAttribute(Qt::WA_Moved, placed_by_code);
}

void KeepInsideScreen(QWidget* window) {
  QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return;
  const QRect frame = window->frameGeometry();
  const QRect inside = FittedFrame(frame, screen->availableGeometry(), nullptr);
  // QDialog's own centring guesses the frame and may leave its edge a few pixels out.
  if (inside.topLeft() == frame.topLeft()) return;
  const bool placed_by_code = window->testAttribute(Qt::WA_Moved);
  window->move(inside.topLeft());
  window->setAttribute(Qt::WA_Moved, placed_by_code);
}

void FitWindowsToScreen(QCoreApplication* app) {
  if (app->findChild<ScreenFitter*>(QString::fromLatin1(kFitterName), Qt::FindDirectChildrenOnly) != nullptr) return;
  app->installEventFilter(new ScreenFitter(app));
}

}  // namespace sorlen::ui::components
