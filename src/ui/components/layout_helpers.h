#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QLayout;
class QWidget;

namespace sorlen::ui::components {

// The padding of the toolkit's padded container around a block of a view or dialog.
inline constexpr int kPadding = 6;

// `content` inside a container that keeps kPadding free on every side.
QWidget* Padded(QWidget* content);
// A label in the bold variant of the current font.
QLabel* BoldLabel(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// Deletes every widget and nested layout the layout holds, leaving it empty.
void ClearLayout(QLayout* layout);

}  // namespace sorlen::ui::components
