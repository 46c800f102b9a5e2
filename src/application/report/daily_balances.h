#pragma once

#include <vector>

#include "base/decimal.h"
#include "domain/report_records.h"

namespace sorlen::application::report {

// The account's balance after each of the day's transactions, one per row in the report's
// order. The day's list runs newest first, so the balances are summed from its last row up,
// starting at the opening balance: income ("Ingreso" exactly) adds, anything else takes
// away, as the day's totals count them. The first row then shows the closing balance.
std::vector<base::Decimal> DailyRunningBalances(const domain::DailyReport& report);

}  // namespace sorlen::application::report
