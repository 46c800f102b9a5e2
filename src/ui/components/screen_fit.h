#pragma once

#include <QMargins>
#include <QRect>

class QCoreApplication;
class QWidget;

namespace sorlen::ui::components {

// Where a window of `frame` (its size with the decoration) goes on a screen whose free area is
// `available`: no larger than that area, centred over `over` when given (a dialog over its
// parent), else kept where it is, and moved inside the area either way.
QRect FittedFrame(const QRect& frame, const QRect& available, const QRect* over);

// The frame that `window` is fitted with: the window manager's once known, but never less than
// a typical title bar and borders (a frame learnt late, or the test platform's thin one, may
// fall short of the real one).
QMargins FrameAllowance(const QWidget* window);

// Caps `window` at the free area of its screen (its layout lets its content scroll or shrink),
// centres a dialog over its parent window unless its code placed it, and keeps its frame inside
// that area.
void FitToScreen(QWidget* window);

// Centres `window`, frame included, on the free area of its screen.
void CentreOnScreen(QWidget* window);

// Fits every window and dialog of the application as it is shown, the toolkit's own included,
// and once more when the window manager's frame becomes known. Installing it twice has no
// further effect.
void FitWindowsToScreen(QCoreApplication* app);

}  // namespace sorlen::ui::components
