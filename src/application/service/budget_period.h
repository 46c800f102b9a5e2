#pragma once

#include <vector>

#include "base/clock.h"
#include "base/decimal.h"
#include "domain/report_records.h"

namespace sorlen::application::service {

// What a monthly budget is multiplied by for a period: 1 up to 32 days, else the period's
// length (end minus start, fractional days) divided by 30, taken through the double's
// shortest text (33 days give exactly 1.1).
base::Decimal BudgetFactor(base::Timestamp start, base::Timestamp end);

// Scales every status's monthly budget to the period, recomputes its percentage (spent over
// the scaled budget to 16 decimals, half away from zero, then times 100 as a double; 0 for a
// zero budget), remaining amount and over-budget flag (equal is not over), and sorts the
// list highest percentage first. Equal percentages come in no defined order.
void ApplyBudgetPeriod(std::vector<domain::BudgetStatus>& statuses, base::Timestamp start, base::Timestamp end);

}  // namespace sorlen::application::service
