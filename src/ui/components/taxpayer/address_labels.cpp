/*
 * Builds the two-line widget that shows an address and places such a widget in a list as a row.
 */
#include "ui/components/taxpayer/address_labels.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace sorlen::ui::components::taxpayer {

QWidget* NewAddressLabels(const QString& title, const QString& line, QWidget* parent) {
  auto* labels = new QWidget(parent);
  auto* layout = new QVBoxLayout(labels);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* bold = new QLabel(title, labels);
  bold->setObjectName(QStringLiteral("addressTitle"));
  // QLabel would otherwise guess the format and render a typed "<b>" as markup.
  bold->setTextFormat(Qt::PlainText);
  QFont font = bold->font();
  font.setBold(true);
  bold->setFont(font);
  auto* plain = new QLabel(line, labels);
  plain->setObjectName(QStringLiteral("addressLine"));
  plain->setTextFormat(Qt::PlainText);
  layout->addWidget(bold);
  layout->addWidget(plain);
  return labels;
}

void AppendRow(QListWidget* list, QWidget* row) {
  auto* item = new QListWidgetItem(list);
  row->setContentsMargins(8, 6, 8, 6);
  // Taken after the margins are set, since they count in the size; the list does not size a row
  // from its widget.
  item->setSizeHint(row->sizeHint());
  list->setItemWidget(item, row);
}

}  // namespace sorlen::ui::components::taxpayer
