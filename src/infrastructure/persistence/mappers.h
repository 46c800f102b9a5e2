#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/clock.h"
#include "base/date.h"
#include "base/decimal.h"
#include "infrastructure/persistence/db/arg.h"

// The rules between record fields and column values that every repository follows. Where a
// field and its column already share a type, they pass unchanged: an optional text, id or
// instant binds as NULL when absent and reads back absent for NULL; an exact decimal binds as
// its text without trailing zeros; a NOT NULL text binds as it is, empty included.
namespace sorlen::infrastructure::persistence {

// Text of a nullable column: NULL when empty.
std::optional<std::string> MapStringToText(const std::string& text);
// Empty for NULL.
std::string MapTextToString(const std::optional<std::string>& text);
// A text filter: NULL when absent or empty.
std::optional<std::string> MapStringPointerToText(const std::optional<std::string>& text);

// An integer that may be missing (creator and editor ids, the payment term): NULL when 0 or
// less. Ids bind at full width: one beyond the 32-bit column fails on the server instead of
// wrapping round to another row.
std::optional<std::int64_t> MapPositiveIntToInt4(std::int64_t value);
// 0 for NULL.
std::int64_t MapInt4ToInt(const std::optional<std::int32_t>& value);

// A double amount, quantity or price through its shortest decimal text (0.1 stays 0.1, 1.005
// is 1.005), so the column's scale rounds a half away from zero. A double that is not a finite
// number has no decimal: binding it fails the statement.
db::Numeric MapFloatToNumeric(double value);
// The nearest double to the stored value; 0 for NULL.
double MapNumericToFloat(const std::optional<base::Decimal>& value);
// 0 for NULL.
base::Decimal MapNumericToDecimal(const std::optional<base::Decimal>& value);

// A business date: NULL for the zero date.
std::optional<base::Date> MapTimeToDate(base::Date date);
// A date filter: NULL when absent or the zero date.
std::optional<base::Date> MapTimeToDatePointer(const std::optional<base::Date>& date);
// The zero date for NULL.
base::Date MapDateToTime(const std::optional<base::Date>& date);

// An instant: NULL for the zero instant (a default-constructed Timestamp).
std::optional<base::Timestamp> MapTimeToTimestamptz(base::Timestamp instant);
// The zero instant for NULL.
base::Timestamp MapTimestamptzToTime(const std::optional<base::Timestamp>& instant);

}  // namespace sorlen::infrastructure::persistence
