#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/date.h"

namespace sorlen::domain {

// Optional filters of the transaction listings. A missing value does not filter, and
// neither does an empty `Description` or a zero date; a present empty `CategoryType`
// does filter (on the empty type).
struct TransactionFilters {
  std::optional<base::Date> StartDate;  // dated on or after this day
  std::optional<base::Date> EndDate;    // dated on or before this day
  std::optional<std::int64_t> CategoryID;
  std::optional<std::string> CategoryType;  // CategoryType text
  std::optional<std::string> Description;   // contained, any letter case
};

}  // namespace sorlen::domain
