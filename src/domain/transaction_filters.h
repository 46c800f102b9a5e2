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
  std::optional<base::Date> StartDate = std::nullopt;  // dated on or after this day
  std::optional<base::Date> EndDate = std::nullopt;    // dated on or before this day
  std::optional<std::int64_t> CategoryID = std::nullopt;
  std::optional<std::string> CategoryType = std::nullopt;  // CategoryType text
  std::optional<std::string> Description = std::nullopt;   // contained, any letter case
};

}  // namespace sorlen::domain
