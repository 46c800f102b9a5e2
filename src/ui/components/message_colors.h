#pragma once

#include <QColor>
#include <QPalette>

class QLabel;

namespace sorlen::ui::components {

// Message colours that read (4.5:1 or better) on the palette's window and field colours,
// dark or light.
QColor ErrorColor(const QPalette& palette);
QColor WarningColor(const QPalette& palette);
QColor SuccessColor(const QPalette& palette);

// The line under a form field: a hint in the placeholder colour, an error in ErrorColor.
void StyleAsHint(QLabel* label);
void StyleAsError(QLabel* label);

}  // namespace sorlen::ui::components
