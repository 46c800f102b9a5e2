#include "ui/components/window_focus.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/components/keyboard_order.h"

namespace sorlen::ui::components {

namespace {

// Whether `window` stands over `owner`, directly or through other windows.
bool OwnedBy(const QWidget* window, const QWidget* owner) {
  for (const QWidget* w = window; w != nullptr; w = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr) {
    if (w == owner) return true;
  }
  return false;
}

bool CanTakeFocus(const QWidget* control, const QWidget* window) {
  return control != nullptr && control->window() == window && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus) != 0;
}

// The control of that object name in `window` that can take the focus: one that replaced a
// control of the same name while a dialog stood over the window (a rebuilt row of actions).
QWidget* Successor(QWidget* window, const QString& name) {
  if (name.isEmpty()) return nullptr;
  for (QWidget* control : window->findChildren<QWidget*>(name)) {
    if (CanTakeFocus(control, window)) return control;
  }
  return nullptr;
}

void GiveFocusBack(QWidget* window, QWidget* opener, const QString& opener_name) {
  if (window == nullptr || !window->isVisible()) return;  // it went with the dialog
  QWidget* target = CanTakeFocus(opener, window) ? opener : Successor(window, opener_name);
  if (target == nullptr) target = FirstField(window);
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
  QWidget* top = QApplication::activeModalWidget();
  if (top == nullptr || top == window) TakeKeys(window);
}

constexpr const char* kProgressWindowProperty = "progressWindow";

bool IsProgressWindow(const QWidget* window) { return window->property(kProgressWindowProperty).toBool(); }

// The window itself, or the first one under it that is open and shows more than progress.
QWidget* StandingWindow(QWidget* window) {
  while (window != nullptr && (!window->isVisible() || IsProgressWindow(window)) && window->parentWidget() != nullptr) {
    window = window->parentWidget()->window();
  }
  return window;
}

}  // namespace

QWidget* AskingWindow(QWidget* asker) {
  QWidget* window = StandingWindow(asker != nullptr ? asker->window() : QApplication::activeWindow());
  QWidget* top = QApplication::activeModalWidget();
  if (top != nullptr) top = StandingWindow(top);
  if (window == nullptr) return top;
  return top != nullptr && OwnedBy(top, window) ? top : window;
}

void MarkAsProgressWindow(QWidget* window) { window->setProperty(kProgressWindowProperty, true); }

void ReturnFocusOnClose(QDialog* dialog, QWidget* window) {
  if (window == nullptr) return;
  QWidget* opener = window->focusWidget();
  QObject::connect(
      dialog, &QDialog::finished, window,
      [window = QPointer<QWidget>(window), opener = QPointer<QWidget>(opener),
       opener_name = opener != nullptr ? opener->objectName() : QString()] {
        GiveFocusBack(window, opener, opener_name);
      },
      Qt::SingleShotConnection);
}

void RebuildKeepingFocus(QWidget* part, const std::function<void()>& rebuild) {
  QWidget* focused = part->window()->focusWidget();
  const QString name = focused != nullptr && part->isAncestorOf(focused) ? focused->objectName() : QString();
  rebuild();
  if (name.isEmpty()) return;
  // The new controls show on the next turn of the event loop, when their layout shows them.
  QTimer::singleShot(0, part, [part = QPointer<QWidget>(part), name] {
    if (part == nullptr) return;
    if (QWidget* again = Successor(part->window(), name); again != nullptr && part->isAncestorOf(again)) {
      again->setFocus(Qt::OtherFocusReason);
    }
  });
}

void TakeKeys(QWidget* window) {
  window->raise();
  window->activateWindow();
}

}  // namespace sorlen::ui::components
