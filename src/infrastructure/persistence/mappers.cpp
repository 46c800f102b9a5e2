/*
 * Converts between record fields and nullable column values, with no state and no database access.
 * Writing turns a field's empty form (empty text, zero date, zero instant, an integer of 0 or
 * less) into NULL, and reading turns NULL back into the empty form, so an empty field stays empty
 * over a round trip.
 */
#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

std::optional<std::string> MapStringToText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

std::string MapTextToString(const std::optional<std::string>& text) { return text.value_or(std::string()); }

std::optional<std::string> MapStringPointerToText(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

std::optional<std::int64_t> MapPositiveIntToInt4(std::int64_t value) {
  if (value <= 0) return std::nullopt;
  return value;
}

std::int64_t MapInt4ToInt(const std::optional<std::int32_t>& value) { return value.value_or(0); }

// Both returns build a db::Numeric, holding either the decimal or the error, so the caller can
// place the result straight into a parameter list without checking it.
db::Numeric MapFloatToNumeric(double value) {
  auto decimal = base::Decimal::FromDouble(value);
  if (!decimal) return base::Fail("amount is not a finite number", base::ErrorKind::InvalidInput);
  return *decimal;
}

double MapNumericToFloat(const std::optional<base::Decimal>& value) { return value ? value->ToDouble() : 0.0; }

base::Decimal MapNumericToDecimal(const std::optional<base::Decimal>& value) {
  return value.value_or(base::Decimal());
}

std::optional<base::Date> MapTimeToDate(base::Date date) {
  if (date.IsZero()) return std::nullopt;
  return date;
}

// Hands the zero-date test to MapTimeToDate so that filters and stored dates follow one rule.
std::optional<base::Date> MapTimeToDatePointer(const std::optional<base::Date>& date) {
  if (!date) return std::nullopt;
  return MapTimeToDate(*date);
}

base::Date MapDateToTime(const std::optional<base::Date>& date) { return date.value_or(base::Date()); }

std::optional<base::Timestamp> MapTimeToTimestamptz(base::Timestamp instant) {
  if (instant == base::Timestamp{}) return std::nullopt;
  return instant;
}

base::Timestamp MapTimestamptzToTime(const std::optional<base::Timestamp>& instant) {
  return instant.value_or(base::Timestamp{});
}

}  // namespace sorlen::infrastructure::persistence
