#pragma once

#include <QString>

class QListWidget;
class QWidget;

namespace sorlen::ui::components::taxpayer {

// One address as a list shows it: the title in bold over the first address line.
QWidget* NewAddressLabels(const QString& title, const QString& line, QWidget* parent);

// Puts `row` into `list` as its next row, sized to fit.
void AppendRow(QListWidget* list, QWidget* row);

}  // namespace sorlen::ui::components::taxpayer
