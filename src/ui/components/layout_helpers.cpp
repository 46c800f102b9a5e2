#include "ui/components/layout_helpers.h"

#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace sorlen::ui::components {

QWidget* Padded(QWidget* content) {
  auto* box = new QWidget();
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  layout->addWidget(content);
  return box;
}

QLabel* BoldLabel(const QString& text, Qt::Alignment alignment) {
  auto* label = new QLabel(text);
label->setTextFormat(Qt::PlainText);  // also category names
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setAlignment(alignment);
  return label;
}

void ClearLayout(QLayout* layout) {
  if (layout == nullptr) return;
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // Out of the tree at once, deleted once the current event is done with it.
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    ClearLayout(item->layout());
    delete item;
  }
}

}  // namespace sorlen::ui::components
