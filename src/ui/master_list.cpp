/*
 * Builds the table widgets behind the master-data views and fills them row by row. A view creates
 * its list once, then for each load resets the rows and sets the texts, record key and buttons of
 * each row. Mouse clicks and row keys meet in the same handlers: opening calls the view's
 * callback, while other actions click the matching button in the last column. That button is found
 * by a property which ties an action to its widget, so a key does just what the button does.
 */
#include "ui/master_list.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/plain_tool_tip.h"

namespace sorlen::ui {

namespace {

// Dynamic property holding the RowAction as an int; RowActionButton() writes it and
// PressRowButton() reads it.
const char* const kRowActionProperty = "rowAction";

// Presses the button of that action in the row, when the row shows it enabled.
bool PressRowButton(QTableWidget* list, int row, RowAction action) {
  // Relies on SetRowButtons() putting the buttons in the last column. A row without them has no
  // cell widget and the key is reported as not handled.
  QWidget* cell = list->cellWidget(row, list->columnCount() - 1);
  if (cell == nullptr) return false;
  for (auto* button : cell->findChildren<QAbstractButton*>()) {
    const QVariant tag = button->property(kRowActionProperty);
    // The validity check matters because a button without the property would read as 0 and could
    // match an action of that value. Visibility is asked relative to the cell, so only hiding
    // inside the cell counts, not whether the list itself is on screen.
    if (tag.isValid() && tag.toInt() == static_cast<int>(action) && button->isEnabled() && button->isVisibleTo(cell)) {
      button->click();
      // Returns straight after the click, since its handler may refill the list and destroy this
      // cell and its buttons.
      return true;
    }
  }
  return false;
}

}  // namespace

QTableWidget* NewMasterList(const QString& object_name, const QStringList& headers, const RowKeyNames& keys,
                            QWidget* parent, std::function<void(int row)> open) {
  auto* list = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  list->setObjectName(object_name);
  list->setHorizontalHeaderLabels(headers);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setWordWrap(false);
  list->setShowGrid(false);
  list->setAlternatingRowColors(true);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(38);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  if (open) {
    QObject::connect(list, &QTableWidget::cellClicked, list, [open](int row, int) { open(row); });
  }
  // The result tells the row keys whether the action was carried out. Without an open callback
  // kOpen gives false, which leaves room for the fallback to editing.
  UseRowKeys(list, keys, [list, open](int row, RowAction action) {
    if (action != RowAction::kOpen) return PressRowButton(list, row, action);
    if (!open) return false;
    open(row);
    return true;
  });
  return list;
}

// Fewer rows move a current row past the end to the last one, which is not the person's choice:
// the row keys do not hear it. The contents' reset then puts the current record back.
void ResetRows(QTableWidget* list, int rows) {
  {
    // Covers only the change of row count; the signals are on again before the contents are
    // cleared.
    const QSignalBlocker quiet(list->selectionModel());
    list->setRowCount(rows);
  }
  list->clearContents();
}

void SetRowText(QTableWidget* list, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(components::PlainToolTip(text));  // the equal columns may cut a long text
  list->setItem(row, column, item);
}

// The key lives on the item in column 0, which is created when the row has none. Call this after
// SetRowText() for that column: setting a text installs a new item and the old one goes with its
// key.
void SetRowKey(QTableWidget* list, int row, std::int64_t key) {
  QTableWidgetItem* item = list->item(row, 0);
  if (item == nullptr) {
    item = new QTableWidgetItem();
    list->setItem(row, 0, item);
  }
  item->setData(kRecordKeyRole, QVariant::fromValue<qlonglong>(key));
}

// The table takes ownership of the cell, and the layout makes the buttons its children, so they
// are deleted together when the row's widget is replaced or removed.
void SetRowButtons(QTableWidget* list, int row, std::initializer_list<QWidget*> buttons) {
  auto* cell = new QWidget();
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(6);
  for (QWidget* button : buttons) {
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
  }
  // Takes up the spare width so the buttons stay together at the left.
  layout->addStretch(1);
  list->setCellWidget(row, list->columnCount() - 1, cell);
}

// The button has no parent yet; it gets one when SetRowButtons() places it in a row.
QToolButton* RowButton(const QString& icon, components::Importance importance, const QString& object_name,
                       const QString& tool_tip) {
  auto* button = new QToolButton();
  button->setIcon(ToolkitIcon(icon));
  button->setObjectName(object_name);
  button->setToolTip(tool_tip);
  components::SetImportance(button, importance);
  return button;
}

QToolButton* RowActionButton(RowAction action, const QString& object_name) {
  const bool edit = action == RowAction::kEdit;
  QToolButton* button =
      edit ? RowButton(QStringLiteral("edit"), components::Importance::kHigh, object_name, QStringLiteral("Editar (F2)"))
           : RowButton(QStringLiteral("delete"), components::Importance::kDanger, object_name,
                       QStringLiteral("Eliminar (Supr)"));
  // Without this tag PressRowButton() could not find the button and F2 or Supr would do nothing.
  button->setProperty(kRowActionProperty, static_cast<int>(action));
  return button;
}

QWidget* ViewTitle(const QString& text, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  title->setFont(NewAppTheme(GetCurrentVariant()).HeadingFont());
  title->setAlignment(Qt::AlignCenter);
  return title;
}

}  // namespace sorlen::ui
