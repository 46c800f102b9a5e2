#pragma once

#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/error.h"
#include "domain/transaction.h"

namespace sorlen::application::service {

// The exact decimal of a transaction's double amount, through its shortest text (0.1 stays
// 0.1). NaN and infinities are refused with "transaction <number> has an amount that is not
// a finite number" (InvalidInput).
base::Result<base::Decimal> ExactAmount(double amount, std::string_view transaction_number);

// Refuses a report whose rows carry an amount or a running balance that is not a finite
// number, which a writer would print as "nan" or "inf".
base::Status CheckFiniteAmounts(const std::vector<domain::Transaction>& transactions);

}  // namespace sorlen::application::service
