/*
 * Serves one page of transactions to a table view from two parallel vectors: the summaries as they
 * came, and the display rows computed from them. SetPage fills both together, so a row number
 * means the same transaction in either. Texts, colours and permissions come from the prepared
 * rows, the record key from the summaries, and the permissions travel as custom roles that the
 * delegate reads to decide which buttons to draw.
 */
#include "ui/transaction_table_model.h"

#include <QFont>

#include "ui/components/plain_tool_tip.h"
#include "ui/row_keys.h"

namespace sorlen::ui {

namespace {

// Indexed by Column, so the order must follow the enum; the accented titles are why headerData
// decodes them as UTF-8.
constexpr const char* kHeaders[TransactionTableModel::kColumnCount] = {
    "#", "Fecha", "Descripción", "Categoría", "Tipo", "Monto", "Saldo", "SRI", "Adjunto", "Acciones"};

}  // namespace

TransactionTableModel::TransactionTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TransactionTableModel::SetPage(std::vector<domain::TransactionSummary> page, const domain::User& viewer) {
  // Both vectors change inside the reset, which makes attached views discard their old indexes
  // instead of reading rows that are gone. Permissions are fixed here too: another viewer needs
  // another SetPage.
  beginResetModel();
  page_ = std::move(page);
  rows_.clear();
  rows_.reserve(page_.size());
  for (const auto& summary : page_) rows_.push_back(TransactionRowOf(summary, viewer));
  endResetModel();
}

int TransactionTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent, which is a cell, has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TransactionTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TransactionTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TransactionRow& row = rows_[static_cast<size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::ToolTipRole: {
      // The tooltip repeats the cell's display text. The actions column and an empty SRI cell have
      // none, and the placeholder dash of the attachment column is left out by the next test.
      const QString shown = data(index, Qt::DisplayRole).toString();
      if (column == kAttachment || shown.isEmpty()) return {};
      return components::PlainToolTip(shown);
    }
    case Qt::DisplayRole:
      switch (column) {
        case kNumber: return row.number;
        case kDate: return row.date;
        case kDescription: return row.description;
        case kCategory: return row.category;
        case kType: return row.type;
        case kAmount: return row.amount;
        case kBalance: return row.balance;
        case kSri: return row.sri;
        case kAttachment: return QStringLiteral("-");
        // Reached by the actions column, whose content the delegate paints.
        default: return {};
      }
    case Qt::ForegroundRole:
      if (column == kAmount) return row.amount_color;
      if (column == kSri) return row.sri_color;
      return {};
    case Qt::BackgroundRole:
      if (row.background) return *row.background;
      return {};
    case Qt::TextAlignmentRole:
      if (column == kSri || column == kAttachment) return static_cast<int>(Qt::AlignCenter);
      return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
      if (column == kSri) {
        QFont font;
        font.setBold(true);
        font.setPixelSize(12);
        return font;
      }
      return {};
    case kRecordKeyRole: return QVariant::fromValue<qlonglong>(page_[static_cast<size_t>(index.row())].ID);
    case kCanEditRole: return row.can_edit;
    case kCanVoidRole: return row.can_void;
    default: return {};
  }
}

QVariant TransactionTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The range test protects the array access below.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
  return QString::fromUtf8(kHeaders[section]);
}

}  // namespace sorlen::ui
