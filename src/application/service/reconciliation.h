#pragma once

#include <cstdint>
#include <vector>

#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/read_models.h"
#include "domain/report_records.h"

namespace sorlen::application::service {

// An account's books over a period against the balance the bank reports. `starting_balance` is
// the balance before the first day; `period` is the period's listing, newest first. Each amount
// is added or subtracted as the exact decimal of its double (0.1 is 0.1), so the difference
// carries no binary rounding; income is the type "Ingreso", everything else subtracts.
// Fails only for an amount that is not a finite number.
base::Result<domain::Reconciliation> Reconcile(std::int64_t account_id, base::Date start_date, base::Date end_date,
                                               const base::Decimal& starting_balance,
                                               const base::Decimal& actual_ending_balance,
                                               const std::vector<domain::TransactionSummary>& period);

}  // namespace sorlen::application::service
