#pragma once

#include <QString>

namespace sorlen::ui::components {

// A tool tip that shows `text` as typed. Tool tips read any text that looks like markup as rich
// text, so a name such as "<b>Ana</b>" would be drawn bold and an "<img src=...>" would load a
// file: the text goes escaped into a paragraph instead. Empty stays empty (no tool tip).
QString PlainToolTip(const QString& text);

}  // namespace sorlen::ui::components
