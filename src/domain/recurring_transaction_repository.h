#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/recurring_transaction.h"

namespace sorlen::domain {

// Update and Delete answer how many rows they changed: 0 when the id matches none.
class RecurringTransactionRepository {
 public:
  virtual ~RecurringTransactionRepository() = default;

  // Fills ID, CreatedAt and UpdatedAt.
  virtual base::Status Create(const base::Context& ctx, RecurringTransaction& rule) = 0;
  virtual base::Result<std::int64_t> Delete(const base::Context& ctx, std::int64_t id) = 0;
  // By ID.
  virtual base::Result<std::vector<RecurringTransaction>> GetAll(const base::Context& ctx) = 0;
  // The active rules, by next-run date.
  virtual base::Result<std::vector<RecurringTransaction>> GetAllActive(const base::Context& ctx) = 0;
  // The rule as stored now, its row locked until the caller's transaction ends, so two runs
  // cannot both generate one occurrence: call it inside RunInTransaction and re-check the
  // next-run date and the active flag before generating. Nothing when the rule is gone.
  virtual base::Result<std::optional<RecurringTransaction>> GetForUpdate(const base::Context& ctx,
                                                                         std::int64_t id) = 0;
  virtual base::Result<std::int64_t> Update(const base::Context& ctx, const RecurringTransaction& rule) = 0;
};

}  // namespace sorlen::domain
