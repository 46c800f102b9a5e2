#pragma once

#include <cstdint>
#include <string>

#include "base/context.h"
#include "base/date.h"
#include "base/error.h"
#include "infrastructure/persistence/db/transactions_queries.h"

// Transaction numbers: "ING-202601-0007", a prefix, the month of the transaction's date and a
// sequence of at least four digits that runs per month across every prefix.
namespace sorlen::infrastructure::persistence {

// "ANU" when the category's name contains "Anular" (a voiding transaction), else "ING" for
// the type "Ingreso", else "EGR".
std::string TransactionPrefix(const std::string& category_type, const std::string& category_name);
// The date's year and month as "YYYYMM".
std::string TransactionMonth(base::Date date);
// "<prefix>-<month>-<sequence>", the sequence zero-padded to four digits and never cut.
std::string FormatTransactionNumber(const std::string& prefix, const std::string& month, std::int64_t sequence);

// The number for a transaction of this category dated `date`: the month's count of
// transactions plus one, stepped up past any number of the same prefix already taken (after
// a revert or a move between months the count falls behind the highest number). Holds the
// month's numbering lock until the caller's database transaction ends, so concurrent
// numberings of one month come out distinct; outside a transaction nothing is held.
base::Result<std::string> GenerateTransactionNumber(const base::Context& ctx, const db::TransactionsQueries& queries,
                                                    const std::string& category_type,
                                                    const std::string& category_name, base::Date date);

}  // namespace sorlen::infrastructure::persistence
