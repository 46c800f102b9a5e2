#pragma once

#include <QString>
#include <QtCore/qnamespace.h>
#include <functional>

class QAbstractItemView;

// The keyboard of a list of records, the same in every view: the list is one Tab stop whose
// current row carries the focus ring; the arrows move that row; Enter opens it, F2 edits it and
// Supr asks to delete it (to void it, on a transaction); Tab goes on to the next control.
namespace sorlen::ui {

enum class RowAction { kOpen, kEdit, kDelete };

// What Enter and Supr do in a list, as its tool tip names them. An empty `open` means the list
// opens nothing of its own: Enter edits there. An empty `remove`: Supr does nothing there.
struct RowKeyNames {
  QString open = {};
  QString remove = {};
};

// The role under which the first cell of a row answers its record's identity (a database id):
// the current row follows that record when the list reloads.
inline constexpr int kRecordKeyRole = Qt::UserRole + 0x100;

// Runs `action` on `row` when that row offers it to the person looking, and says whether it did.
using RowActor = std::function<bool(int row, RowAction action)>;

// Sets `list` up for these keys and keeps its current record when its model reloads: that
// record's row wherever it moved, or the row nearest the place it had once it is gone. The
// list's model must be set already.
void UseRowKeys(QAbstractItemView* list, const RowKeyNames& names, RowActor act);

// The tool tip that names the keys of such a list.
QString RowKeysHint(const RowKeyNames& names);

}  // namespace sorlen::ui
