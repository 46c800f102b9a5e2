#include "ui/master_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

#include "ui/app_resources.h"
#include "ui/app_theme.h"
#include "ui/components/plain_tool_tip.h"

namespace sorlen::ui {

QTableWidget* NewMasterList(const QString& object_name, const QStringList& headers, QWidget* parent) {
  auto* list = new QTableWidget(0, static_cast<int>(headers.size()), parent);
  list->setObjectName(object_name);
  list->setHorizontalHeaderLabels(headers);
  list->setSelectionMode(QAbstractItemView::NoSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setFocusPolicy(Qt::NoFocus);
  list->setWordWrap(false);
  list->setShowGrid(false);
  list->setAlternatingRowColors(true);
  list->verticalHeader()->hide();
  list->verticalHeader()->setDefaultSectionSize(38);
  list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return list;
}

void ResetRows(QTableWidget* list, int rows) {
  list->clearContents();
  list->setRowCount(rows);
}

void SetRowText(QTableWidget* list, int row, int column, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setToolTip(components::PlainToolTip(text));  // the equal columns may cut a long text
  list->setItem(row, column, item);
}

void SetRowButtons(QTableWidget* list, int row, std::initializer_list<QWidget*> buttons) {
  auto* cell = new QWidget();
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(6);
  for (QWidget* button : buttons) layout->addWidget(button);
  layout->addStretch(1);
  list->setCellWidget(row, list->columnCount() - 1, cell);
}

QToolButton* RowButton(const QString& icon, components::Importance importance, const QString& object_name,
                       const QString& tool_tip) {
  auto* button = new QToolButton();
  button->setIcon(ToolkitIcon(icon));
  button->setObjectName(object_name);
  button->setToolTip(tool_tip);
  components::SetImportance(button, importance);
  return button;
}

QWidget* ViewTitle(const QString& text, QWidget* parent) {
  auto* title = new QLabel(text, parent);
  title->setFont(NewAppTheme(GetCurrentVariant()).HeadingFont());
  title->setAlignment(Qt::AlignCenter);
  return title;
}

}  // namespace sorlen::ui
