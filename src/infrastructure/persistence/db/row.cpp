/*
 * Turns the text that the server sends for a column into C++ values, refusing whatever does not
 * parse in full. A Null... reader fetches the text through Raw, passes NULL on as an empty
 * optional and parses the rest; the plain reader of the same type calls it and rejects the empty
 * case. Bad text and unexpected NULL both leave as ScanError with the column position, so a scan
 * function can build a whole struct without checking field by field.
 */
#include "infrastructure/persistence/db/row.h"

#include <charconv>

#include "infrastructure/persistence/db/timestamp_text.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// Marked noreturn so that a reader such as NullBool may end with this call and no return
// statement.
[[noreturn]] void Fail(int column, std::string_view what, std::string_view text) {
  throw ScanError("column " + std::to_string(column) + ": cannot read \"" + std::string(text) + "\" as " +
                  std::string(what));
}

// Gives the plain readers their NULL check in one place; a parse failure has already thrown before
// the value gets here.
template <typename T>
T Required(const std::optional<T>& value, int column, std::string_view what) {
  if (!value) throw ScanError("column " + std::to_string(column) + ": unexpected NULL for " + std::string(what));
  return *value;
}

template <typename Int>
Int ParseInt(std::string_view text, int column, std::string_view what) {
  Int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "2147483648" read as a 32-bit integer sets the error code, while "12.5"
  // parses as 12 without an error and is caught because the end pointer stops at the dot.
  if (ec != std::errc() || end != text.data() + text.size()) Fail(column, what, text);
  return value;
}

}  // namespace

std::optional<std::string_view> Row::Raw(int column) const {
  // A position past the last column throws the range error of pqxx, not ScanError: it means that
  // the statement and its scan function disagree, not that the data is bad.
  const auto field = row_.at(static_cast<pqxx::row::size_type>(column));
  if (field.is_null()) return std::nullopt;
  // The view points into the result that row_ keeps alive, so it must not outlive this Row;
  // NullText copies for that reason.
  return std::string_view(field.c_str(), field.size());
}

std::optional<std::string> Row::NullText(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  return std::string(*raw);
}

std::optional<std::int32_t> Row::NullInt4(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  return ParseInt<std::int32_t>(*raw, column, "integer");
}

std::optional<std::int64_t> Row::NullInt8(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  return ParseInt<std::int64_t>(*raw, column, "bigint");
}

std::optional<bool> Row::NullBool(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  // The server writes booleans as "t" and "f" in text form; other spellings, "true" included, are
  // an error and not false.
  if (*raw == "t") return true;
  if (*raw == "f") return false;
  Fail(column, "boolean", *raw);
}

std::optional<base::Decimal> Row::NullNumeric(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  auto value = base::Decimal::Parse(*raw);
  // The parser reports failure as an empty optional, which here would look like NULL; throwing
  // keeps bad text and NULL apart. The date and timestamp readers do the same.
  if (!value) Fail(column, "numeric", *raw);
  return value;
}

std::optional<base::Date> Row::NullDate(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  auto value = base::Date::ParseIso(*raw);
  if (!value) Fail(column, "date", *raw);
  return value;
}

std::optional<base::Timestamp> Row::NullTimestamptz(int column) const {
  const auto raw = Raw(column);
  if (!raw) return std::nullopt;
  auto value = ParseTimestamptz(*raw);
  if (!value) Fail(column, "timestamptz", *raw);
  return value;
}

std::string Row::Text(int column) const { return Required(NullText(column), column, "text"); }
std::int32_t Row::Int4(int column) const { return Required(NullInt4(column), column, "integer"); }
std::int64_t Row::Int8(int column) const { return Required(NullInt8(column), column, "bigint"); }
bool Row::Bool(int column) const { return Required(NullBool(column), column, "boolean"); }
base::Decimal Row::Numeric(int column) const { return Required(NullNumeric(column), column, "numeric"); }
base::Date Row::Date(int column) const { return Required(NullDate(column), column, "date"); }
base::Timestamp Row::Timestamptz(int column) const {
  return Required(NullTimestamptz(column), column, "timestamptz");
}

}  // namespace sorlen::infrastructure::persistence::db
