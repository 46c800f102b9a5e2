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
// A window manager's title bar and borders, with room to spare (one with a 20 px title bar and a
// 5 px bottom border left the voucher a pixel past the screen): what a frame not yet known, or a
// thinner one, is taken to be.
constexpr QMargins kTypicalDecoration{8, 36, 8, 8};

QScreen* ScreenOf(QWidget* window) {
  QWidget* anchor = window->parentWidget() != nullptr ? window->parentWidget()->window() : window;
  if (anchor->screen() != nullptr) return anchor->screen();
  return QGuiApplication::primaryScreen();
}

QMargins KnownDecoration(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
          frame.bottom() - client.bottom()};
}


// Puts the client area where a frame at `frame` holds it. QWidget::move takes a frame position
// only until the window exists, and treats an unknown frame as none: placing the client area
// keeps the title bar inside however far the window got.
void PlaceFrame(QWidget* window, const QRect& frame, const QMargins& decoration) {
  // A dialog that its code placed keeps that mark (QDialog clears it after centring itself).
  const bool placed_by_code = window->testAttribute(Qt::WA_Moved);
  window->setGeometry(QRect(frame.topLeft() + QPoint(decoration.left(), decoration.top()), window->size()));
  window->setAttribute(Qt::WA_Moved, placed_by_code);
}

constexpr const char* kSettlingProperty = "screenFitSettling";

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
    const QEvent::Type type = event->type();
    const bool shown = (type == QEvent::Show && !event->spontaneous()) || type == QEvent::ShowToParent;
    const bool framed = (type == QEvent::Move || type == QEvent::Resize) && event->spontaneous();
    if (!shown && !framed && type != QEvent::Hide) return false;
    if (!watched->isWidgetType() || !IsFittedWindow(static_cast<QWidget*>(watched))) return false;
    auto* window = static_cast<QWidget*>(watched);
    if (type == QEvent::Hide) {
      window->setProperty(kSettlingProperty, QVariant());
    } else if (type == QEvent::Show) {
      // Sized before the window is mapped, so it never appears at its first, larger size.
      FitToScreen(window);
      window->setProperty(kSettlingProperty, true);
    } else if (type == QEvent::ShowToParent) {
      // Placed again once the widget's own show handling is done: a message box takes its final
      // size there, and QDialog centres itself on a guess of the frames (the frame of whichever
      // window has one known, or 10x40 px without any) and of where its parent stands.
      FitToScreen(window);
    } else if (window->property(kSettlingProperty).toBool() && !KnownDecoration(window).isNull()) {
      // The window manager has drawn its frame, which may be taller than the allowance, and may
      // have placed the window where it liked. Once only: afterwards the person places it.
      window->setProperty(kSettlingProperty, QVariant());
      FitToScreen(window);
    }
    return false;
  }
};

}  // namespace

QMargins FrameAllowance(const QWidget* window) {
  const QMargins known = KnownDecoration(window);
  if (window->windowFlags().testFlag(Qt::FramelessWindowHint)) return known;
  return {std::max(known.left(), kTypicalDecoration.left()), std::max(known.top(), kTypicalDecoration.top()),
          std::max(known.right(), kTypicalDecoration.right()), std::max(known.bottom(), kTypicalDecoration.bottom())};
}

QRect FittedFrame(const QRect& frame, const QRect& available, const QRect* over) {
  QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
  if (over != nullptr) fitted.moveCenter(over->center());
  fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
  fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
  return fitted;
}

namespace {

// Where the frame's centre goes for the window's content to stand centred over its parent's
// content: frames that are not known yet, or differ, do not move it off the centre.
QRect CentreMark(const QWidget* parent, const QMargins& decoration) {
  const QPoint frame_offset((decoration.right() - decoration.left()) / 2, (decoration.bottom() - decoration.top()) / 2);
  return QRect(parent->geometry().center() + frame_offset, QSize(1, 1));
}

}  // namespace

void FitToScreen(QWidget* window) {
  QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return;
  const QMargins decoration = FrameAllowance(window);
  const QRect frame = window->geometry().marginsAdded(decoration);
  QWidget* parent = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr;
  const bool centre = parent != nullptr && parent->isVisible() && !window->testAttribute(Qt::WA_Moved);
  const QRect mark = centre ? CentreMark(parent, decoration) : QRect();
  const QRect fitted = FittedFrame(frame, screen->availableGeometry(), centre ? &mark : nullptr);
  const QRect client = fitted.marginsRemoved(decoration);
  if (client.size() != window->size()) window->resize(client.size());
  // A layout's minimum may keep the window larger than asked; it is placed as it came out.
  const QRect placed = FittedFrame(QRect(fitted.topLeft(), window->size().grownBy(decoration)),
                                   screen->availableGeometry(), centre ? &mark : nullptr);
  PlaceFrame(window, placed, decoration);
}

void CentreOnScreen(QWidget* window) {
  QScreen* screen = ScreenOf(window);
  if (screen == nullptr) return;
  const QMargins decoration = FrameAllowance(window);
  QRect frame = window->geometry().marginsAdded(decoration);
  frame.moveCenter(screen->availableGeometry().center());
  PlaceFrame(window, FittedFrame(frame, screen->availableGeometry(), nullptr), decoration);
  window->setAttribute(Qt::WA_Moved);
}

void FitWindowsToScreen(QCoreApplication* app) {
  if (app->findChild<ScreenFitter*>(QString::fromLatin1(kFitterName), Qt::FindDirectChildrenOnly) != nullptr) return;
  app->installEventFilter(new ScreenFitter(app));
}

}  // namespace sorlen::ui::components
