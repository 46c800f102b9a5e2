#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace sorlen::ui::components {

// The window that a dialog or message box asked for by `asker` opens over: the window of
// `asker` (its owner, when it has closed meanwhile), or the topmost dialog open over that
// window, which is the one the person is working in. Without an asker, the active window. A
// progress window is never that window: what it would take goes to the window under it, so it
// does not close with the progress window unanswered.
QWidget* AskingWindow(QWidget* asker);

// Marks `window` as one that only shows progress while work runs (see AskingWindow).
void MarkAsProgressWindow(QWidget* window);

// Once `dialog` closes, `window` takes the keys again: its control that had the focus when the
// dialog opened (the control of the same object name that replaced it, or its first field, when
// that control is gone) gets the focus back, and the window is made the active one unless another
// dialog already stands over it.
void ReturnFocusOnClose(QDialog* dialog, QWidget* window);

// Runs `rebuild`, which replaces the controls inside `part`; the control that had the window's
// focus inside `part` hands it to its replacement of the same object name.
void RebuildKeepingFocus(QWidget* part, const std::function<void()>& rebuild);

// Asks the window system to give `window` the keys.
void TakeKeys(QWidget* window);

}  // namespace sorlen::ui::components
