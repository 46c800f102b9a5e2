/*
 * Keeps a sale's lines and shows them as a header, a scrolling box of rows and an add button.
 * Adding, removing or setting lines changes items_ and then runs RefreshList, which rebuilds the
 * rows from it and reports the full list to the owner. Removal arrives by two routes, a row's
 * button and the key request from the rows box, and both end in RemoveItem with a position in
 * items_. Row order must therefore match the order of items_.
 */
#include "ui/components/transaction/items_list_manager.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/components/bundled_icons.h"
#include "ui/components/importance.h"
#include "ui/components/plain_tool_tip.h"
#include "ui/components/transaction/item_dialog.h"
#include "ui/components/transaction/sale_amounts.h"

namespace sorlen::ui::components::transaction {

namespace {

// Indexed by column and shared by header and rows, so each title lines up with the values below
// it.
constexpr Qt::Alignment kColumnAlignment[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                              Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter};

// A one-line label that ends a text too long for its cell with an ellipsis.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  // Replaces the label's own painting, shortening the text only as it is drawn. text() still
  // returns the full description, which the tooltip relies on.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.drawText(area, static_cast<int>(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
  }
};

// The header and each row have a grid of their own, so columns line up only because all use the
// same margins, spacing and equal stretch.
QGridLayout* FourColumns() {
  auto* grid = new QGridLayout();
  grid->setContentsMargins(6, 2, 6, 2);
  grid->setHorizontalSpacing(12);
  for (int column = 0; column < 4; ++column) grid->setColumnStretch(column, 1);
  return grid;
}

QLabel* Cell(const QString& text, int column, QWidget* parent) {
  auto* label = new QLabel(text, parent);
// Without this, a label guesses the format and could render markup found in the text.
label->setTextFormat(Qt::PlainText);
  label->setAlignment(kColumnAlignment[column]);
  return label;
}

}  // namespace

ItemsListManager::ItemsListManager(QWidget* window, std::int64_t default_tax_rate, OnUpdate on_update, QWidget* parent)
    : QWidget(parent),
      default_tax_rate_(default_tax_rate),
      window_(window),
      on_update_(std::move(on_update)),
      rows_(new ItemRows()),
      add_(new QPushButton(BundledIcon(QStringLiteral("add")), QStringLiteral("Agregar Ítem"), this)) {
  setObjectName(QStringLiteral("itemsList"));
  auto* header = FourColumns();
  const QString titles[] = {QStringLiteral("Descripción"), QStringLiteral("Cant."), QStringLiteral("Precio"),
                            QStringLiteral("Acción")};
  for (int column = 0; column < 4; ++column) {
    QLabel* title = Cell(titles[column], column, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    header->addWidget(title, 0, column);
  }

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setMinimumSize(0, 200);
  // The rows take the focus, with their ring; the scroll itself would be a stop showing nothing.
  scroll->setFocusPolicy(Qt::NoFocus);
  // The rows box was created without a parent; the scroll area takes ownership of it here.
  scroll->setWidget(rows_);
  // The request is emitted only for a position of 0 or more, so the cast to an unsigned type
  // cannot wrap.
  connect(rows_, &ItemRows::removeRequested, this,
          [this](int position) { RemoveItem(static_cast<std::size_t>(position)); });

  add_->setObjectName(QStringLiteral("addItemButton"));
  SetImportance(add_, Importance::kSuccess);
  connect(add_, &QPushButton::clicked, this, &ItemsListManager::ShowAddItemDialog);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(header);
  layout->addWidget(scroll, 1);
  layout->addWidget(add_);
  // The rows stand above the button, though they joined the window after it.
  setTabOrder(rows_, add_);
}

// Setting the list also reports it, so an owner that calls this from its update callback would
// start another round of rebuilding and reporting.
void ItemsListManager::SetItems(std::vector<domain::TransactionItem> items) {
  items_ = std::move(items);
  RefreshList();
}

void ItemsListManager::AddItem(const domain::TransactionItem& item) {
  items_.push_back(item);
  RefreshList();
}

void ItemsListManager::RemoveItem(std::size_t position) {
  // A position past the end is ignored, with no rebuild and no report.
  if (position >= items_.size()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
  RefreshList();
}

void ItemsListManager::ShowAddItemDialog() {
  // The line dialog can outlast this list; the guarded pointer turns null then, and the saved line
  // is dropped.
  QPointer<ItemsListManager> self = this;
  NewItemDialog(
      window_,
      [self](const domain::TransactionItem& item) {
        if (self) self->AddItem(item);
      },
      default_tax_rate_)
      ->Show();
}

void ItemsListManager::RefreshList() {
  // Every row goes, so each delete button holds the position of its line.
  QList<QWidget*> rows;
  for (std::size_t position = 0; position < items_.size(); ++position) {
    const domain::TransactionItem& line = items_[position];
    auto* row = new QWidget(rows_);
    row->setObjectName(QStringLiteral("itemRow"));
    auto* grid = FourColumns();
    row->setLayout(grid);
    auto* description = new ElidedLabel(QString::fromStdString(line.Description), row);
    description->setAlignment(kColumnAlignment[0]);
    description->setTextFormat(Qt::PlainText);
    description->setToolTip(PlainToolTip(description->text()));
    // Together with the ignored size policy below, this stops a long description from widening its
    // column and pushing the row out of line with the header; the text is elided instead.
    description->setMinimumWidth(1);
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(description, 0, 0);
    // Only the display is cut to two decimals: a quantity of 1.234567 shows as 1.23 while items_
    // keeps its value.
    grid->addWidget(Cell(QString::fromStdString(ExactAmount(line.Quantity).ToFixed(2)), 1, row), 0, 1);
    grid->addWidget(Cell(Money(ExactAmount(line.UnitPrice)), 2, row), 0, 2);
    auto* remove = new QPushButton(BundledIcon(QStringLiteral("delete")), QString(), row);
    remove->setObjectName(QStringLiteral("removeItemButton"));
    SetImportance(remove, Importance::kDanger);
    remove->setToolTip(QStringLiteral("Quitar"));
    // For the mouse: from the keyboard, Supr on the current line.
    remove->setFocusPolicy(Qt::NoFocus);
    // The position is captured by value and holds until the next rebuild, which the click itself
    // sets off.
    connect(remove, &QPushButton::clicked, this, [this, position] { RemoveItem(position); });
    grid->addWidget(remove, 0, 3, Qt::AlignCenter);
    rows.push_back(row);
  }
  // The rows are replaced before the owner is told, so its callback finds the list and the screen
  // in agreement.
  rows_->SetRows(rows);
  if (on_update_) on_update_(items_);
}

}  // namespace sorlen::ui::components::transaction
