#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "domain/read_models.h"
#include "domain/user.h"
#include "ui/components/transaction/receipt_rules.h"

namespace sorlen::ui {

// What one row of the transactions list shows, decided from its summary and the person
// looking at it, apart from any widget.
struct TransactionRow {
  QString number;
  QString date;         // DD/MM/YYYY
  QString description;  // on one line
  QString category;
  QString type;
  QString amount;  // "+ $1234.50" or "- $80.00"
  QColor amount_color;
  QString balance;  // "$%.2f", or "***" for a role without reports
  QString sri;      // empty: the cell is hidden
  QColor sri_color;
  std::optional<QColor> background;  // the red tint of a voided row
  bool can_edit = false;
  bool can_void = false;
};

TransactionRow TransactionRowOf(const domain::TransactionSummary& summary, const domain::User& viewer);

// The colour of a receipt status as stored (exact text and case).
QColor SriStatusColor(const std::string& status);

using components::transaction::ReceiptIsOpen;

}  // namespace sorlen::ui
