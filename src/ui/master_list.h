#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

#include "ui/components/importance.h"
#include "ui/components/ui_thread.h"
#include "ui/row_keys.h"

class QLayout;
class QTableWidget;
class QToolButton;
class QWidget;

// Pieces shared by the master-data views: a list of equal columns whose last one holds the
// row's buttons, icon-only row buttons and the centred view title.
namespace sorlen::ui {

// The list takes the row keys (row_keys.h): F2 and Supr press the current row's edit and
// delete buttons when the row offers them to the person looking; Enter runs `open` (also on a
// click) or, without it, edits.
QTableWidget* NewMasterList(const QString& object_name, const QStringList& headers, const RowKeyNames& keys,
                            QWidget* parent, std::function<void(int row)> open = {});
// Empties the list and gives it `rows` rows; the current record stays current once its row is
// named again (SetRowKey), or the row nearest its place when it is gone.
void ResetRows(QTableWidget* list, int rows);
void SetRowText(QTableWidget* list, int row, int column, const QString& text);
// Names the row's record (its database id), which the current row follows across reloads.
void SetRowKey(QTableWidget* list, int row, std::int64_t key);
// Puts the buttons side by side in the row's last column. They are for the mouse: the keys
// reach them from the row, and Tab passes them by.
void SetRowButtons(QTableWidget* list, int row, std::initializer_list<QWidget*> buttons);
QToolButton* RowButton(const QString& icon, components::Importance importance, const QString& object_name,
                       const QString& tool_tip);
// The row's edit or delete button, which the row's keys press.
QToolButton* RowActionButton(RowAction action, const QString& object_name);
QWidget* ViewTitle(const QString& text, QWidget* parent);

// A callback that dialogs may run on a worker: it does its work on the UI thread, and not
// at all once `receiver` is gone.
inline std::function<void()> OnUiThreadOf(QPointer<QObject> receiver, std::function<void()> work) {
  return [receiver, work = std::move(work)] { components::RunOnUiThread(receiver, work); };
}

}  // namespace sorlen::ui
