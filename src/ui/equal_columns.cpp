#include "ui/equal_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace sorlen::ui {

EqualColumns::EqualColumns(QTableView* table) : QObject(table), table_(table), viewport_(table->viewport()) {
  QHeaderView* header = table->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  connect(header, &QHeaderView::sectionResized, this, [this] {
    if (!sharing_) widened_ = true;
  });
  viewport_->installEventFilter(this);
  Share();
}

bool EqualColumns::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is compared as stored: while the table is being destroyed its members are gone.
  if (watched == viewport_ && event->type() == QEvent::Resize) Share();
  return QObject::eventFilter(watched, event);
}

void EqualColumns::Share() {
  const int columns = table_->horizontalHeader()->count();
  if (widened_ || columns == 0) return;
  sharing_ = true;
  const int width = table_->viewport()->width();
  const int minimum = table_->horizontalHeader()->minimumSectionSize();
  for (int column = 0; column < columns; ++column) {
    // The last column takes what the division leaves, so the row ends at the view's edge.
    const int share = column + 1 < columns ? width / columns : width - (width / columns) * (columns - 1);
    table_->setColumnWidth(column, std::max(share, minimum));
  }
  sharing_ = false;
}

}  // namespace sorlen::ui
