#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>

#include "ui/components/importance.h"
#include "ui/components/ui_thread.h"

class QLayout;
class QTableWidget;
class QToolButton;
class QWidget;

// Pieces shared by the master-data views: a list of equal columns whose last one holds the
// row's buttons, icon-only row buttons and the centred view title.
namespace sorlen::ui {

QTableWidget* NewMasterList(const QString& object_name, const QStringList& headers, QWidget* parent);
// Empties the list and gives it `rows` rows.
void ResetRows(QTableWidget* list, int rows);
void SetRowText(QTableWidget* list, int row, int column, const QString& text);
// Puts the buttons side by side in the row's last column.
void SetRowButtons(QTableWidget* list, int row, std::initializer_list<QWidget*> buttons);
QToolButton* RowButton(const QString& icon, components::Importance importance, const QString& object_name,
                       const QString& tool_tip);
QWidget* ViewTitle(const QString& text, QWidget* parent);

// A callback that dialogs may run on a worker: it does its work on the UI thread, and not
// at all once `receiver` is gone.
inline std::function<void()> OnUiThreadOf(QPointer<QObject> receiver, std::function<void()> work) {
  return [receiver, work = std::move(work)] { components::RunOnUiThread(receiver, work); };
}

}  // namespace sorlen::ui
