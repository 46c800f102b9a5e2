#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

#include "support/qt_wait.h"
#include "support/screenshots.h"
#include "ui/app_theme.h"

namespace sorlen::testing {

// Saves what `widget` shows in the dark theme the program starts with as <name>.png and in the
// light one as <name>_light.png, then leaves the dark theme applied.
inline bool SaveScreenInBothThemes(QWidget* widget, const QString& name) {
  bool saved = true;
  for (int variant : {ui::kDarkVariant, ui::kLightVariant}) {
    ui::ApplyTheme(*qApp, ui::NewAppTheme(variant));
    Settle();  // the palette's repaint
    saved = SaveScreen(widget, variant == ui::kLightVariant ? name + QStringLiteral("_light") : name) && saved;
  }
  ui::ApplyTheme(*qApp, ui::NewAppTheme(ui::kDarkVariant));
  return saved;
}

}  // namespace sorlen::testing
