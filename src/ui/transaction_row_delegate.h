#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include "ui/components/importance.h"

namespace sorlen::ui {

// Paints the edit and void buttons of the "Acciones" column (the model says which a row
// offers) and reports a click on one of them, or a key that presses one; every other cell is
// painted as usual.
class TransactionRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  enum class Button { kEdit, kVoid };

  explicit TransactionRowDelegate(QObject* parent = nullptr);

  // Where a button sits in its cell; the void button keeps its place when edit is hidden,
  // so the buttons of all rows line up.
  static QRect ButtonRect(const QRect& cell, Button button);
  // Edit is high, void is danger.
  static components::Importance ImportanceOf(Button button);

  // Presses the row's button as a click would, when the row offers it; false otherwise.
  bool Press(const QModelIndex& index, Button button);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 signals:
  void editRequested(int row);
  void voidRequested(int row);

 private:
  void PaintButton(QPainter* painter, const QStyleOptionViewItem& option, Button which) const;

  QIcon edit_icon_;
  QIcon void_icon_;
};

}  // namespace sorlen::ui
