#pragma once

#include <QRect>

class QWidget;

namespace sorlen::ui::components {

// Draws the focus ring round `area` of `widget`, as the style draws it round a focused control:
// for a control whose own parts carry no ring, such as a list with no row to put it on.
void PaintFocusRing(QWidget* widget, const QRect& area);

}  // namespace sorlen::ui::components
