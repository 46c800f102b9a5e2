#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

class QAbstractButton;

namespace sorlen::ui::components {

// How much a button stands out: low is flat, medium is the plain button, high is drawn in the
// theme's primary colour; danger (red), success (green) and warning (amber) say what the button
// does. A disabled button of any level looks like a disabled plain button.
enum class Importance { kLow, kMedium, kHigh, kDanger, kSuccess, kWarning };

// Colours the button for `importance` from the application palette; its icon, set before, is
// drawn in the button's text colour (except at low). Buttons keep their level through
// ReapplyImportance after a theme change.
void SetImportance(QAbstractButton* button, Importance importance);

// The level given by SetImportance; medium for a button never given one.
Importance ImportanceOf(const QAbstractButton* button);

// `palette` with the level's button and button-text colours in the active and inactive groups;
// the disabled group stays as it is.
QPalette ImportancePalette(const QPalette& palette, Importance importance);

// `icon` drawn in the level's button-text colour of the application palette at paint time, and
// in the disabled text colour while disabled. Low keeps the icon's own colours, and so does a
// picture (mostly opaque) rather than a glyph.
QIcon ImportanceIcon(const QIcon& icon, Importance importance);

// Gives every button with a level its colours again from the application palette; the theme
// calls it after switching palettes.
void ReapplyImportance();

}  // namespace sorlen::ui::components
