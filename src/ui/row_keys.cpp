#include "ui/row_keys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <utility>

#include "ui/components/focus_ring.h"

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

// Where the person is in a list: the record of the current row, and the place it stood.
struct Place {
  QVariant key;  // invalid when the list names no records
  int row = -1;
  int column = 0;
};

// Lies over the list's rows and draws the ring round the whole box while the list has the focus
// and no rows: there is no current row then to carry it.
class EmptyListRing : public QWidget {
 public:
  explicit EmptyListRing(QAbstractItemView* list) : QWidget(list->viewport()), list_(list) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    list->viewport()->installEventFilter(this);
    setGeometry(list->viewport()->rect());
    show();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == list_->viewport() && event->type() == QEvent::Resize) setGeometry(list_->viewport()->rect());
    return false;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (list_->hasFocus() && list_->model()->rowCount(list_->rootIndex()) == 0) {
      components::PaintFocusRing(this, rect());
    }
  }

 private:
  QAbstractItemView* list_;
};

// Lives as the list's child: takes the row keys before the view does, and makes the record the
// person was on current again after a reload, which would otherwise leave the list without one
// or on whatever record now stands in its place.
class RowKeys : public QObject {
 public:
  RowKeys(QAbstractItemView* list, RowActor act)
      : QObject(list), list_(list), act_(std::move(act)), empty_ring_(new EmptyListRing(list)) {
    list->installEventFilter(this);
    // All heard through the viewport, which goes before the model when a list that owns its
    // model is destroyed: that model resets as it goes, when the list is no longer there.
    QWidget* viewport = list->viewport();
    QAbstractItemModel* model = list->model();
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, viewport, [this](const QModelIndex& now) {
      if (!now.isValid()) return;
      if (restoring_) {
        kept_.row = now.row();  // the record's row, or the one that stands in for it
        return;
      }
      kept_ = PlaceOf(now);
      seeking_ = false;
    });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, viewport, [this] { KeepShownRecord(); });
    connect(model, &QAbstractItemModel::modelReset, viewport, [this] { RestoreCurrent(); });
    // The ring round an empty list comes and goes with its rows.
    connect(model, &QAbstractItemModel::modelReset, empty_ring_, qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::rowsInserted, empty_ring_, qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::rowsRemoved, empty_ring_, qOverload<>(&QWidget::update));
    // A list filled cell by cell after its reset names its records as they arrive.
    connect(model, &QAbstractItemModel::dataChanged, viewport,
            [this](const QModelIndex& first, const QModelIndex& last) {
              if (seeking_) FindKept(first.row(), last.row());
            });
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
        // Whichever way the focus came (Tab, Shift+Tab), the ring shows: on the current row,
        // on the first one, or round the list while it has none.
        if (!list_->currentIndex().isValid()) SetCurrent(0, 0);
        empty_ring_->update();
        return false;
      case QEvent::FocusOut:
        empty_ring_->update();
        return false;
      default:
        return false;
    }
  }

 private:
  // The row the ring shows now, never one remembered from before a reload.
  bool Press(const QKeyEvent& key) {
    const std::optional<RowAction> action = ActionOf(key);
    const QModelIndex current = list_->currentIndex();
    if (!action || !current.isValid()) return false;
    // A list that opens nothing of its own edits with Enter.
    if (!act_(current.row(), *action) && *action == RowAction::kOpen) act_(current.row(), RowAction::kEdit);
    return true;
  }

  Place PlaceOf(const QModelIndex& index) const {
    return {.key = KeyAt(index.row()), .row = index.row(), .column = index.column()};
  }

  QVariant KeyAt(int row) const {
    return list_->model()->index(row, 0, list_->rootIndex()).data(kRecordKeyRole);
  }

  // The record the ring shows as a reset begins, read while the old rows are still there. The
  // view may have dropped its current row already: the last one it had is taken.
  void KeepShownRecord() {
    const QModelIndex current = list_->currentIndex();
    const int row = current.isValid() ? current.row() : kept_.row;
    if (row < 0 || row >= list_->model()->rowCount(list_->rootIndex())) return;
    kept_ = {.key = KeyAt(row), .row = row, .column = current.isValid() ? current.column() : kept_.column};
  }

  // The kept record's row when the new rows already name it; else the row nearest its place,
  // until the record shows up as the list is filled or the person moves.
  void RestoreCurrent() {
    if (kept_.row < 0) {
      if (list_->hasFocus()) SetCurrent(0, 0);
      return;
    }
    seeking_ = kept_.key.isValid();
    if (!FindKept(0, list_->model()->rowCount(list_->rootIndex()) - 1)) Restore(kept_.row, kept_.column);
  }

  bool FindKept(int first, int last) {
    for (int row = first; seeking_ && row <= last; ++row) {
      if (KeyAt(row) == kept_.key) {
        seeking_ = false;
        Restore(row, kept_.column);
        return true;
      }
    }
    return false;
  }

  // A row made current here is where the kept record is, or stands in for it: the record stays.
  void Restore(int row, int column) {
    restoring_ = true;
    SetCurrent(row, column);
    restoring_ = false;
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
  EmptyListRing* empty_ring_;
  Place kept_;
  bool seeking_ = false;    // the kept record has no row since the last reset
  bool restoring_ = false;  // the current row moves for the kept record, not for the person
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
