#include "ui/row_keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace sorlen::ui {

namespace {

std::optional<RowAction> ActionOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (modifiers != Qt::NoModifier) return std::nullopt;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return RowAction::kOpen;
    case Qt::Key_F2:
      return RowAction::kEdit;
    case Qt::Key_Delete:
      return RowAction::kDelete;
    default:
      return std::nullopt;
  }
}

// Lives as the list's child: takes the row keys before the view does, and puts the current
// row back after a reload, which would otherwise leave the list without one.
class RowKeys : public QObject {
 public:
  RowKeys(QAbstractItemView* list, RowActor act) : QObject(list), list_(list), act_(std::move(act)) {
    list->installEventFilter(this);
    // The view drops its current row as a reset begins: the last one it had is kept here.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
      if (!now.isValid()) return;
      kept_row_ = now.row();
      kept_column_ = now.column();
    });
    // Heard through the viewport, which goes before the model when a list that owns its model
    // is destroyed: that model resets as it goes, when the list is no longer there to answer.
    connect(list->model(), &QAbstractItemModel::modelReset, list->viewport(), [this] { RestoreCurrent(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != list_) return false;
    switch (event->type()) {
      case QEvent::ShortcutOverride:
        // The row keys belong to the list while it has the focus, before any window shortcut.
        if (!ActionOf(*static_cast<QKeyEvent*>(event)) || !list_->currentIndex().isValid()) return false;
        event->accept();
        return true;
      case QEvent::KeyPress:
        return Press(*static_cast<QKeyEvent*>(event));
      case QEvent::FocusIn:
        if (!list_->currentIndex().isValid()) SetCurrent(0, 0);
        return false;
      default:
        return false;
    }
  }

 private:
  bool Press(const QKeyEvent& key) {
    const std::optional<RowAction> action = ActionOf(key);
    const QModelIndex current = list_->currentIndex();
    if (!action || !current.isValid()) return false;
    // A list that opens nothing of its own edits with Enter.
    if (!act_(current.row(), *action) && *action == RowAction::kOpen) act_(current.row(), RowAction::kEdit);
    return true;
  }

  void RestoreCurrent() {
    if (kept_row_ >= 0) {
      SetCurrent(kept_row_, kept_column_);
    } else if (list_->hasFocus()) {
      SetCurrent(0, 0);
    }
  }

  // The row, or the last one when the list got shorter.
  void SetCurrent(int row, int column) {
    QAbstractItemModel* model = list_->model();
    const int rows = model->rowCount(list_->rootIndex());
    if (rows == 0 || list_->selectionModel() == nullptr) return;
    const QModelIndex index = model->index(std::min(row, rows - 1), column, list_->rootIndex());
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }

  QAbstractItemView* list_;
  RowActor act_;
  int kept_row_ = -1;
  int kept_column_ = 0;
};

}  // namespace

QString RowKeysHint(const RowKeyNames& names) {
  QStringList keys{QStringLiteral("Flechas: elegir la fila")};
  if (names.open.isEmpty()) {
    keys << QStringLiteral("Enter o F2: editar");
  } else {
    keys << QStringLiteral("Enter: %1").arg(names.open) << QStringLiteral("F2: editar");
  }
  if (!names.remove.isEmpty()) keys << QStringLiteral("Supr: %1").arg(names.remove);
  return keys.join(QStringLiteral(" · "));
}

void UseRowKeys(QAbstractItemView* list, const RowKeyNames& names, RowActor act) {
  list->setFocusPolicy(Qt::StrongFocus);
  // A row is one record: the focus ring goes round the whole current row.
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setTabKeyNavigation(false);
  list->setToolTip(RowKeysHint(names));
  new RowKeys(list, std::move(act));
}

}  // namespace sorlen::ui
