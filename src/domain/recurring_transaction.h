#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/date.h"
#include "domain/account.h"
#include "domain/base_entity.h"
#include "domain/category.h"

namespace sorlen::domain {

// A rule that repeats a movement (`recurring_transactions`).
struct RecurringTransaction : BaseEntity {
  std::string Description;
  double Amount = 0;
  std::int64_t AccountID = 0;
  std::int64_t CategoryID = 0;
  std::string Interval;  // RecurrenceInterval text; anything but "WEEKLY" runs monthly
  base::Date StartDate;
  base::Date NextRunDate;
  bool IsActive = false;
  // Never stored; the repository leaves them empty.
  std::optional<domain::Account> Account;
  std::optional<domain::Category> Category;
};

}  // namespace sorlen::domain
