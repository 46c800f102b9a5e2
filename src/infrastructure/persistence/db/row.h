#pragma once

#include <cstdint>
#include <optional>
#include <pqxx/row>
#include <stdexcept>
#include <string>

#include "base/clock.h"
#include "base/date.h"
#include "base/decimal.h"

namespace sorlen::infrastructure::persistence::db {

// A column that does not hold what its reader expects (NULL in a plain reader, text that
// does not parse). Only the statement helpers catch it, turning it into an error value.
class ScanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One result row, read by column position. The plain readers expect a value; the Null...
// readers give nothing for NULL. Values are parsed from the server's text form, never
// through the locale.
class Row {
 public:
  explicit Row(pqxx::row row) : row_(std::move(row)) {}

  std::string Text(int column) const;
  std::optional<std::string> NullText(int column) const;
  std::int32_t Int4(int column) const;
  std::optional<std::int32_t> NullInt4(int column) const;
  std::int64_t Int8(int column) const;
  std::optional<std::int64_t> NullInt8(int column) const;
  bool Bool(int column) const;
  std::optional<bool> NullBool(int column) const;
  base::Decimal Numeric(int column) const;
  std::optional<base::Decimal> NullNumeric(int column) const;
  base::Date Date(int column) const;
  std::optional<base::Date> NullDate(int column) const;
  base::Timestamp Timestamptz(int column) const;
  std::optional<base::Timestamp> NullTimestamptz(int column) const;

 private:
  // The column's text, or nothing for NULL.
  std::optional<std::string_view> Raw(int column) const;

  pqxx::row row_;
};

}  // namespace sorlen::infrastructure::persistence::db
