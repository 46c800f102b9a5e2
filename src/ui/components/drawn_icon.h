#pragma once

#include <QIcon>
#include <functional>

class QPainter;
class QWidget;

namespace sorlen::ui::components {

// An icon drawn on a 32 x 32 grid. `draw` finds the pen (3 wide, round caps) and the brush in
// the button text's colour of `widget`'s palette as it is when painted, the disabled one for a
// disabled icon: it shows on light and dark themes alike, also after a switch of theme.
QIcon DrawnIcon(const QWidget* widget, std::function<void(QPainter&)> draw);

}  // namespace sorlen::ui::components
