#pragma once

class QDialog;
class QWidget;

namespace sorlen::ui::components {

// The window that a dialog or message box asked for by `asker` opens over: the window of
// `asker` (its owner, when it has closed meanwhile), or the topmost dialog open over that
// window, which is the one the person is working in. Without an asker, the active window.
QWidget* AskingWindow(QWidget* asker);

// Once `dialog` closes, `window` takes the keys again: its control that had the focus when the
// dialog opened (its first field, when that control is gone) gets the focus back, and the window
// is made the active one unless another dialog already stands over it.
void ReturnFocusOnClose(QDialog* dialog, QWidget* window);

// Asks the window system to give `window` the keys.
void TakeKeys(QWidget* window);

}  // namespace sorlen::ui::components
