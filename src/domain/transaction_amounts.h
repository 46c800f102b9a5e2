#pragma once

#include "base/error.h"
#include "domain/transaction.h"

namespace sorlen::domain {

// Whether every amount of money the transaction stores on its own row (total, subtotals, VAT,
// tip, reimbursed totals) fits the money column. Each line fits its own column, yet their sum
// may not: such a sale is refused before anything is written, as bad input that names the
// amount and the limit ("el total ($10350000000000.00) supera el máximo que se puede guardar
// ($9999999999999.99)"). A value that is no number is left to the checks that refuse it.
base::Status CheckAmountsFitColumns(const Transaction& transaction);

}  // namespace sorlen::domain
