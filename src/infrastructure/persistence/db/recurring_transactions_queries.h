/*
 * Declares the row, parameters and query methods for `recurring_transactions`, rules that carry an
 * amount, an interval and the date of their next run. Reads return the full row and writes take a
 * full params struct. The methods run on the DBTX supplied through QueryFamily, which matters for
 * the locking read: it protects a later update only when both run in the same transaction.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/arg.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// A row of `recurring_transactions`.
struct RecurringTransaction {
  std::int32_t ID = 0;
  std::string Description;
  base::Decimal Amount;
  std::int32_t AccountID = 0;
  std::int32_t CategoryID = 0;
  std::string Interval;
  base::Date StartDate;
  base::Date NextRunDate;
  // nullopt for a NULL flag; such a rule is missing from GetActiveRecurringTransactions, just like
  // one set to false.
  std::optional<bool> IsActive;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct CreateRecurringTransactionParams {
  std::string Description;
  // Writes take the Numeric argument type, while rows come back with base::Decimal, so a value
  // read from a row is not of the same type as the one sent.
  Numeric Amount;
  std::int64_t AccountID = 0;
  std::int64_t CategoryID = 0;
  std::string Interval;
  std::optional<base::Date> StartDate;
  std::optional<base::Date> NextRunDate;
  bool IsActive = false;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct CreateRecurringTransactionRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// Replaces all the listed columns at once. Start from the row just read, or fields left at their
// defaults will overwrite stored values.
struct UpdateRecurringTransactionParams {
  std::string Description;
  Numeric Amount;
  std::int64_t AccountID = 0;
  std::int64_t CategoryID = 0;
  std::string Interval;
  std::optional<base::Date> StartDate;
  std::optional<base::Date> NextRunDate;
  bool IsActive = false;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

// Statements of `recurring_transactions`.
class RecurringTransactionsQueries : public QueryFamily {
 public:
  base::Result<CreateRecurringTransactionRow> CreateRecurringTransaction(
      const base::Context& ctx, const CreateRecurringTransactionParams& arg) const;
  base::Result<CommandTag> DeleteRecurringTransaction(const base::Context& ctx, std::int64_t id) const;
  // Ordered by next run date, then by id.
  base::Result<std::vector<RecurringTransaction>> GetActiveRecurringTransactions(const base::Context& ctx) const;
  base::Result<std::vector<RecurringTransaction>> GetAllRecurringTransactions(const base::Context& ctx) const;
  // Locks the row until the running transaction ends.
  base::Result<RecurringTransaction> GetRecurringTransactionForUpdate(const base::Context& ctx, std::int64_t id) const;
  base::Result<CommandTag> UpdateRecurringTransaction(const base::Context& ctx,
                                                      const UpdateRecurringTransactionParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
