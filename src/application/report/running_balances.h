#pragma once

#include <vector>

#include "base/decimal.h"
#include "domain/transaction.h"

namespace sorlen::application::report {

// The account's balance after each row of a listing that runs newest first, one per row in
// the listing's order: summed from its last row up, starting at `opening`, the balance before
// the oldest row. Income ("Ingreso" exactly) adds, anything else takes away, voided rows and
// their voiding rows alike, as the report and reconciliation totals count them. The first
// row then shows the closing balance. A listing's own running balance can't serve here: it
// starts from the initial balance over the filtered rows only.
std::vector<base::Decimal> RunningBalances(const base::Decimal& opening,
                                           const std::vector<domain::Transaction>& newest_first);

}  // namespace sorlen::application::report
