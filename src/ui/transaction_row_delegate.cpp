/*
 * Draws the buttons of the actions column directly into the cell and turns mouse releases on them
 * into signals, so no row needs real button widgets. Painting and clicking both take the position
 * from ButtonRect and the permission from the model through Offers, which keeps what is drawn and
 * what can be pressed in step. Press is where both signals are emitted, for the mouse and for
 * callers that press by key.
 */
#include "ui/transaction_row_delegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "ui/app_resources.h"
#include "ui/components/importance.h"
#include "ui/transaction_table_model.h"

namespace sorlen::ui {

namespace {

constexpr int kButtonWidth = 30;
constexpr int kButtonHeight = 24;
constexpr int kGap = 6;
constexpr auto kEditImportance = components::Importance::kHigh;
constexpr auto kVoidImportance = components::Importance::kDanger;

bool Offers(const QModelIndex& index, TransactionRowDelegate::Button button) {
  const int role = button == TransactionRowDelegate::Button::kEdit ? TransactionTableModel::kCanEditRole
                                                                  : TransactionTableModel::kCanVoidRole;
  return index.data(role).toBool();
}

}  // namespace

TransactionRowDelegate::TransactionRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      edit_icon_(components::ImportanceIcon(ToolkitIcon(QStringLiteral("edit")), kEditImportance)),
      void_icon_(components::ImportanceIcon(ToolkitIcon(QStringLiteral("cancel")), kVoidImportance)) {}

// In a cell whose left edge is 100, edit starts at 106 and void at 100 + 6 + 36 = 142, whether or
// not edit is drawn.
QRect TransactionRowDelegate::ButtonRect(const QRect& cell, Button button) {
  const int x = cell.left() + kGap + (button == Button::kEdit ? 0 : kButtonWidth + kGap);
  const int y = cell.top() + (cell.height() - kButtonHeight) / 2;
  return {x, y, kButtonWidth, kButtonHeight};
}

void TransactionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  if (index.column() != TransactionTableModel::kActions) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem background = option;
  // Fills in the model's data for this cell, including its background, so the tint of a voided row
  // runs on under the buttons. The text is cleared because the style should draw just the cell's
  // backdrop here.
  initStyleOption(&background, index);
  background.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
  if (Offers(index, Button::kEdit)) PaintButton(painter, option, Button::kEdit);
  if (Offers(index, Button::kVoid)) PaintButton(painter, option, Button::kVoid);
}

components::Importance TransactionRowDelegate::ImportanceOf(Button button) {
  return button == Button::kEdit ? kEditImportance : kVoidImportance;
}

void TransactionRowDelegate::PaintButton(QPainter* painter, const QStyleOptionViewItem& option, Button which) const {
  QStyleOptionButton button;
  button.rect = ButtonRect(option.rect, which);
  button.icon = which == Button::kEdit ? edit_icon_ : void_icon_;
  button.palette = components::ImportancePalette(option.palette, ImportanceOf(which));
  button.iconSize = QSize(16, 16);
  button.state = QStyle::State_Enabled | QStyle::State_Raised;
  // The hover flag belongs to the whole cell, so both buttons light up together wherever the
  // pointer is inside it.
  if (option.state & QStyle::State_MouseOver) button.state |= QStyle::State_MouseOver;
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

bool TransactionRowDelegate::Press(const QModelIndex& index, Button button) {
  // The model is asked again at the moment of pressing: the empty place of a button the row does
  // not offer gives false and emits nothing.
  if (!Offers(index, button)) return false;
  if (button == Button::kEdit) {
    emit editRequested(index.row());
  } else {
    emit voidRequested(index.row());
  }
  return true;
}

bool TransactionRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
  if (index.column() == TransactionTableModel::kActions && event->type() == QEvent::MouseButtonRelease) {
    // The event's position and option.rect are both in viewport coordinates, so they can be
    // compared without mapping.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    for (Button button : {Button::kEdit, Button::kVoid}) {
      if (ButtonRect(option.rect, button).contains(at) && Press(index, button)) return true;
    }
  }
  // A release that hits no offered button gets the default handling, like events of the other
  // columns.
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace sorlen::ui
