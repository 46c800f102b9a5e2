#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

#include "support/test_env.h"

namespace sorlen::testing {

// Saves what `widget` shows as test-output/screens/<name>.png, for a person to look at.
inline bool SaveScreen(QWidget* widget, const QString& name) {
  const QDir screens(QString::fromStdString((TestOutputDir() / "screens").string()));
  if (!screens.mkpath(QStringLiteral("."))) return false;
  return widget->grab().toImage().save(screens.filePath(name + QStringLiteral(".png")));
}

}  // namespace sorlen::testing
