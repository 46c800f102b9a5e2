#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "base/date.h"

namespace sorlen::application::validator {

// A field that holds another record, an optional value or a list: only whether it
// holds anything matters to the checks. An empty list counts as holding nothing.
struct Link {
  bool present = false;
};

// One field of a record as the checks see it: its kind decides what "missing",
// "numeric" and "a date" mean. Text points into the record under check.
using FieldValue = std::variant<std::string_view,  // text, enumerations included
                                bool,              // flag
                                std::int64_t,      // integer
                                double,            // floating point
                                base::Timestamp,   // instant
                                base::Date,        // business date
                                Link>;

inline FieldValue ValueOf(const std::string& text) { return std::string_view(text); }
inline FieldValue ValueOf(bool flag) { return flag; }
inline FieldValue ValueOf(std::int64_t number) { return number; }
inline FieldValue ValueOf(double number) { return number; }
inline FieldValue ValueOf(base::Timestamp instant) { return instant; }
inline FieldValue ValueOf(base::Date date) { return date; }
template <typename T>
FieldValue ValueOf(const std::optional<T>& value) {
  return Link{value.has_value()};
}
template <typename T>
FieldValue ValueOf(const std::vector<T>& list) {
  return Link{!list.empty()};
}

// A field of record type T found by the name the records are documented with.
template <typename T>
struct Field {
  std::string_view name;
  FieldValue (*read)(const T& record);
};

}  // namespace sorlen::application::validator
