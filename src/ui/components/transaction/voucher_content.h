#pragma once

#include <QString>

#include "domain/transaction.h"

class QWidget;

// The read-only parts of the voucher of one transaction, built from the loaded record.
namespace sorlen::ui::components::transaction {

// "$%.2f".
QString Money(double amount);

// Header form, description, lines, reimbursed supplier invoices and totals, top to bottom.
QWidget* BuildVoucherBody(const domain::Transaction& tx);

// The receipt's status, key and authorization date above `actions` (may be null: no actions);
// null when there is neither a receipt nor an action.
QWidget* BuildReceiptBlock(const domain::Transaction& tx, QWidget* actions);

}  // namespace sorlen::ui::components::transaction
