/*
 * Stacks row widgets in one focusable box and tracks which of them is current. Keys, clicks and
 * gaining focus all change the current row through SetCurrent, which scrolls it into view and
 * repaints the ring. Delete only emits a request with the position; the rows change when the owner
 * calls SetRows, which puts the current position back in range.
 */
#include "ui/components/transaction/item_rows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/components/focus_ring.h"

namespace sorlen::ui::components::transaction {

ItemRows::ItemRows(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("itemRows"));
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(QStringLiteral("Flechas: elegir el ítem · Supr: Quitar"));
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  // The stretch stays last, because SetRows inserts rows at positions before it; it takes up spare
  // height and keeps a short list at the top.
  layout_->addStretch(1);
}

void ItemRows::SetRows(const QList<QWidget*>& rows) {
  for (QWidget* row : rows_) {
    layout_->removeWidget(row);
    row->hide();
    // Deletion is deferred because a rebuild can start from the click of a button inside the very
    // row being removed. Hiding the row takes it off the screen until then.
    row->deleteLater();
  }
  rows_ = rows;
  for (int position = 0; position < rows_.size(); ++position) layout_->insertWidget(position, rows_[position]);
  const int last = static_cast<int>(rows_.size()) - 1;
  // With position 2 current and two rows left, last is 1 and the current row becomes 1. With no
  // rows left, last is -1, which means none.
  int position = std::min(current_, last);
  if (position < 0 && last >= 0 && hasFocus()) position = 0;
  SetCurrent(position);
}

void ItemRows::SetCurrent(int position) {
  current_ = position;
  if (current_ >= 0) {
    // The current line in sight, also at the bottom of a long list.
    layout_->activate();
    // A scroll area's widget is a child of its viewport, so the area itself is two parents up.
    // Outside a scroll area the cast gives null and nothing scrolls.
    QWidget* viewport = parentWidget();
    if (auto* scroll = qobject_cast<QScrollArea*>(viewport != nullptr ? viewport->parentWidget() : nullptr)) {
      scroll->ensureWidgetVisible(rows_[current_], 0, 0);
    }
  }
  update();
}

void ItemRows::keyPressEvent(QKeyEvent* event) {
  const int last = static_cast<int>(rows_.size()) - 1;
  // Arrow keys on the numeric keypad carry KeypadModifier, so it is let through; other
  // combinations go to the base class.
  if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Down:
      // From -1, Down lands on row 0; at the last row it stays there.
      if (last >= 0) SetCurrent(std::min(current_ + 1, last));
      return;
    case Qt::Key_Up:
      if (last >= 0) SetCurrent(std::max(current_ - 1, 0));
      return;
    case Qt::Key_Home:
      if (last >= 0) SetCurrent(0);
      return;
    case Qt::Key_End:
      if (last >= 0) SetCurrent(last);
      return;
    case Qt::Key_Delete:
      if (current_ >= 0) emit removeRequested(current_);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void ItemRows::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  const auto clicked = std::find_if(rows_.begin(), rows_.end(),
                                    [&](const QWidget* row) { return row->geometry().contains(point); });
  // A click outside the rows leaves the current one as it is.
  if (clicked != rows_.end()) SetCurrent(static_cast<int>(clicked - rows_.begin()));
  QWidget::mousePressEvent(event);
}

void ItemRows::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (current_ < 0 && !rows_.isEmpty()) {
    SetCurrent(0);
    return;
  }
  update();
}

void ItemRows::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void ItemRows::paintEvent(QPaintEvent*) {
  if (!hasFocus()) return;
  components::PaintFocusRing(this, current_ >= 0 ? rows_[current_]->geometry() : rect());
}

}  // namespace sorlen::ui::components::transaction
