#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "domain/read_models.h"
#include "domain/user.h"
#include "ui/transaction_row.h"

namespace sorlen::ui {

// The current page of the transactions list, row by row as TransactionRowOf decides it. Only
// the rows a view paints are asked for; the page itself is at most 100 rows.
class TransactionTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNumber, kDate, kDescription, kCategory, kType, kAmount, kBalance, kSri, kAttachment, kActions };
  static constexpr int kColumnCount = 10;
  // Whether the row offers its edit and void buttons (bool).
  static constexpr int kCanEditRole = Qt::UserRole + 1;
  static constexpr int kCanVoidRole = Qt::UserRole + 2;

  explicit TransactionTableModel(QObject* parent = nullptr);

  // Replaces the page, judging each row for `viewer`.
  void SetPage(std::vector<domain::TransactionSummary> page, const domain::User& viewer);
  const domain::TransactionSummary& Summary(int row) const { return page_.at(static_cast<size_t>(row)); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<domain::TransactionSummary> page_;
  std::vector<TransactionRow> rows_;
};

}  // namespace sorlen::ui
