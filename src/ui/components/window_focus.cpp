#include "ui/components/window_focus.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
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

void GiveFocusBack(QWidget* window, QWidget* opener) {
  if (window == nullptr || !window->isVisible()) return;  // it went with the dialog
  QWidget* target = CanTakeFocus(opener, window) ? opener : FirstField(window);
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
  QWidget* top = QApplication::activeModalWidget();
  if (top == nullptr || top == window) TakeKeys(window);
}

}  // namespace

QWidget* AskingWindow(QWidget* asker) {
  QWidget* window = asker != nullptr ? asker->window() : QApplication::activeWindow();
  while (window != nullptr && !window->isVisible() && window->parentWidget() != nullptr) {
    window = window->parentWidget()->window();
  }
  QWidget* top = QApplication::activeModalWidget();
  if (window == nullptr) return top;
  return top != nullptr && OwnedBy(top, window) ? top : window;
}

void ReturnFocusOnClose(QDialog* dialog, QWidget* window) {
  if (window == nullptr) return;
  QObject::connect(
      dialog, &QDialog::finished, window,
      [window = QPointer<QWidget>(window), opener = QPointer<QWidget>(window->focusWidget())] {
        GiveFocusBack(window, opener);
      },
      Qt::SingleShotConnection);
}

void TakeKeys(QWidget* window) {
  window->raise();
  window->activateWindow();
}

}  // namespace sorlen::ui::components
