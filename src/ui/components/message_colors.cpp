/*
 * Picks message colours by whether the palette's window colour is dark, and writes them into a
 * label's own palette. The label keeps the colour computed at the call, so a later theme change
 * needs another call.
 */
#include "ui/components/message_colors.h"

#include <QLabel>

namespace sorlen::ui::components {

namespace {

// Lightness runs from 0 to 255, so 128 splits it in half: white (255) is light, black (0) dark.
bool IsDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }

}  // namespace

QColor ErrorColor(const QPalette& palette) {
  return IsDark(palette) ? QColor(0xff, 0x6b, 0x6b) : QColor(0xc6, 0x28, 0x28);
}

QColor WarningColor(const QPalette& palette) {
  return IsDark(palette) ? QColor(0xf0, 0xb4, 0x29) : QColor(0xa3, 0x5f, 0x00);
}

QColor SuccessColor(const QPalette& palette) {
  return IsDark(palette) ? QColor(0x4c, 0xc3, 0x8a) : QColor(0x1e, 0x7d, 0x45);
}

void StyleAsHint(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
  label->setPalette(palette);
}

void StyleAsError(QLabel* label) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ErrorColor(palette));
  label->setPalette(palette);
}

}  // namespace sorlen::ui::components
