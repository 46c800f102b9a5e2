#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/read_models.h"
#include "domain/report_records.h"

namespace sorlen::application::service {

// The daily report's name of a sale's payment code: "19" card, "20" transfer or other,
// anything else (the empty code included) cash.
std::string PaymentMethodName(std::string_view code);

// The day's figures of one account from the balance before the day and the day's listing
// (newest first). Only a category type of exactly "Ingreso" is income; every other row,
// voided sales and their voiding rows included, is an expense. The rows keep the listing's
// order, with their category's name and type, so the running balances can be rebuilt from
// the opening balance. A row whose amount is not a finite number fails the report.
base::Result<domain::DailyReport> BuildDailyReport(std::int64_t account_id, std::string account_name,
                                                   base::Timestamp now, base::Decimal opening_balance,
                                                   const std::vector<domain::TransactionSummary>& day);

}  // namespace sorlen::application::service
