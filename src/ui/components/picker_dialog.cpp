#include "ui/components/picker_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/components/bundled_icons.h"
#include "ui/components/importance.h"
#include "ui/components/keyboard_order.h"
#include "ui/components/plain_tool_tip.h"

namespace sorlen::ui::components {

namespace {

QTableWidgetItem* ReadOnlyItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  item->setToolTip(PlainToolTip(text));
  return item;
}

}  // namespace

PickerDialog::PickerDialog(const QString& title, QSize size, const QString& placeholder, const QString& text,
                           const QStringList& headers, Pagination::TotalCount total, Pagination::Loader loader,
                           QWidget* parent)
    : QDialog(parent),
      search_(new QLineEdit(this)),
      search_row_(new QHBoxLayout()),
      pager_(new Pagination(std::move(total), std::move(loader),
                            {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("50")}, this)),
      rows_(new QTableWidget(0, 3, this)) {
  setWindowTitle(title);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(size);

  search_->setObjectName(QStringLiteral("pickerSearch"));
  search_->setPlaceholderText(placeholder);
  search_->setClearButtonEnabled(true);
  search_->setText(text);
  search_row_->addWidget(search_, 1);

  rows_->setObjectName(QStringLiteral("pickerRows"));
  rows_->setHorizontalHeaderLabels(headers);
  rows_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rows_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
  rows_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  rows_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  rows_->verticalHeader()->hide();
  rows_->verticalHeader()->setDefaultSectionSize(38);
  rows_->setSelectionMode(QAbstractItemView::SingleSelection);
  rows_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rows_->setFocusPolicy(Qt::StrongFocus);
  // Tab leaves the rows for the next control instead of walking their cells.
  rows_->setTabKeyNavigation(false);
  rows_->installEventFilter(this);
  rows_->setShowGrid(false);
  rows_->setAlternatingRowColors(true);
  rows_->setWordWrap(false);

  auto* buttons = new QDialogButtonBox(this);
  close_ = buttons->addButton(QStringLiteral("Cerrar"), QDialogButtonBox::RejectRole);
  close_->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 14, 14, 12);
  layout->setSpacing(10);
  layout->addLayout(search_row_);
  layout->addWidget(pager_);
  layout->addWidget(rows_, 1);
  layout->addWidget(buttons);

  connect(rows_, &QTableWidget::cellDoubleClicked, this, [this](int row) { emit rowChosen(row); });
  // Connected after the text was set: reopening with the last text searches nothing by itself.
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& changed) {
    QTimer::singleShot(kSearchDelayMs, this, [this, changed] {
      if (search_->text() == changed) emit searchSettled(changed);
    });
  });
}

void PickerDialog::AddSearchAction(QWidget* action) { search_row_->addWidget(action); }

void PickerDialog::SetRows(const std::vector<std::pair<QString, QString>>& rows) {
  rows_->clearContents();
  rows_->setRowCount(static_cast<int>(rows.size()));
  // New rows: nothing is highlighted until the person moves into them.
  rows_->clearSelection();
  rows_->setCurrentCell(-1, -1);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const auto& [first, second] = rows[static_cast<std::size_t>(row)];
    rows_->setItem(row, 0, ReadOnlyItem(first));
    rows_->setItem(row, 1, ReadOnlyItem(second));
    auto* select = new QPushButton(BundledIcon(QStringLiteral("confirm")), QStringLiteral("Seleccionar"));
    select->setObjectName(QStringLiteral("selectButton"));
    SetImportance(select, Importance::kHigh);
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, [this, row] { emit rowChosen(row); });
    rows_->setCellWidget(row, 2, select);
  }
  // Room between the first column and the second, which takes the rest.
  rows_->resizeColumnToContents(0);
  rows_->setColumnWidth(0, rows_->columnWidth(0) + 28);
  // No rows, no stop: an empty list would take the focus and show nothing.
  rows_->setFocusPolicy(rows.empty() ? Qt::NoFocus : Qt::StrongFocus);
  pager_->Refresh();
  OrderTabs();
}

void PickerDialog::OrderTabs() {
  FollowVisualOrder(this);
  QWidget* previous = rows_;
  for (int row = 0; row < rows_->rowCount(); ++row) {
    QWidget* select = rows_->cellWidget(row, 2);
    QWidget::setTabOrder(previous, select);
    previous = select;
  }
  QWidget::setTabOrder(previous, close_);
}

void PickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  OrderTabs();
  search_->setFocus(Qt::OtherFocusReason);
}

void PickerDialog::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // A focused button that passes Enter on ("Seleccionar", "Cerrar") is the one meant.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
      button->click();
      return;
    }
    // Also from the search entry and the rows, which pass Enter on: no default button here.
    ChooseHighlighted();
    return;
  }
  if ((key == Qt::Key_Down || key == Qt::Key_Up) && search_->hasFocus() && rows_->rowCount() > 0) {
    rows_->setFocus(Qt::TabFocusReason);
    rows_->setCurrentCell(key == Qt::Key_Down ? 0 : rows_->rowCount() - 1, 0);
    return;
  }
  QDialog::keyPressEvent(event);
}

bool PickerDialog::eventFilter(QObject* watched, QEvent* event) {
  // Coming into the rows by Tab, the ring goes on the first one: it shows where the keys act.
  if (watched == rows_ && event->type() == QEvent::FocusIn && rows_->currentRow() < 0 && rows_->rowCount() > 0) {
    rows_->setCurrentCell(0, 0);
  }
  return QDialog::eventFilter(watched, event);
}

void PickerDialog::ChooseHighlighted() {
  const int row = rows_->currentRow();
  if (row >= 0 && rows_->selectionModel()->isRowSelected(row)) emit rowChosen(row);
}

}  // namespace sorlen::ui::components
