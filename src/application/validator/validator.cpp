/*
 * Runs the checks behind the validator's public templates, which pass their field names on as a
 * list. A check first makes sure there is a record, then fetches each field by name, converts it
 * to the kind it needs and appends a message on failure. Messages pile up in one vector until
 * ConsolidateErrors joins them, so For has to come before the checks and ConsolidateErrors after
 * them.
 */
#include "application/validator/validator.h"

#include <cmath>
#include <cstdio>

#include "application/validator/shortest_number.h"

namespace sorlen::application::validator {

namespace {

// Merges the lambdas into one callable with an overload per FieldValue kind, so a new kind without
// its own case either fails to compile or converts to another.
template <typename... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};

// Every kind is missing when it holds its empty value. Minus zero is zero; a NaN is not.
bool IsMissing(const FieldValue& value) {
  return std::visit(Overloaded{
                        [](std::string_view text) { return text.empty(); },
                        [](bool flag) { return !flag; },
                        [](std::int64_t number) { return number == 0; },
                        [](double number) { return number == 0; },
                        [](base::Timestamp instant) { return instant == base::Timestamp{}; },
                        [](base::Date date) { return date.IsZero(); },
                        [](Link link) { return !link.present; },
                    },
                    value);
}

// Only the two number kinds qualify; a flag or a Link gives nothing. Integers beyond 2^53 may
// round in the conversion.
std::optional<double> AsNumber(const FieldValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return static_cast<double>(*integer);
  if (const auto* floating = std::get_if<double>(&value)) return *floating;
  return std::nullopt;
}

// An instant becomes its local day here, so its time of day plays no part in the comparison.
std::optional<CalendarDay> AsCalendarDay(const FieldValue& value) {
  if (const auto* date = std::get_if<base::Date>(&value)) return CalendarDay(*date);
  if (const auto* instant = std::get_if<base::Timestamp>(&value)) return CalendarDay(*instant);
  return std::nullopt;
}

// Month first, as the service's date message has always read.
std::string MonthDayYear(base::Date date) {
  char buffer[24];
  // 5 March 2024 becomes "03/05/2024".
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", date.Month(), date.Day(), date.Year());
  return buffer;
}

}  // namespace

// Clears the target only; messages gathered so far stay.
Validator& Validator::For(std::nullptr_t) {
  target_ = Target{};
  return *this;
}

// Adds its message once per check call, not per name: Required with four names and no record
// yields one message.
bool Validator::Resolved() {
  switch (target_.state) {
    case State::NotSet:
      messages_.emplace_back("validation target not set. Call For() first");
      return false;
    case State::NotRecord:
      messages_.emplace_back("validation target must be a struct");
      return false;
    case State::Record:
      return true;
  }
  return false;
}

// Calls through target_.find, which is null until a record is set, so Resolved must have returned
// true first.
std::optional<FieldValue> Validator::Find(std::string_view name) {
  auto value = target_.find(target_.record, name);
  if (!value) messages_.push_back("field '" + std::string(name) + "' not found in struct");
  return value;
}

Validator& Validator::RequiredAll(std::initializer_list<std::string_view> names) {
  if (!Resolved()) return *this;
  for (std::string_view name : names) {
    const auto value = Find(name);
    if (value && IsMissing(*value)) messages_.push_back("el campo " + std::string(name) + " es requerido");
  }
  return *this;
}

Validator& Validator::NumberMinAll(double minimum, std::initializer_list<std::string_view> names) {
  if (!Resolved()) return *this;
  for (std::string_view name : names) {
    const auto value = Find(name);
    if (!value) continue;
    const auto number = AsNumber(*value);
    if (!number) {
      messages_.push_back("el campo '" + std::string(name) + "' no es de tipo numerico");
    } else if (!std::isfinite(*number) || minimum > *number) {
      messages_.push_back(std::string(name) + " debe ser almenos " + ShortestNumber(minimum));
    }
  }
  return *this;
}

Validator& Validator::MaxDate(CalendarDay latest, std::string_view name) {
  if (!Resolved()) return *this;
  const auto value = Find(name);
  if (!value) return *this;
  const auto day = AsCalendarDay(*value);
  if (!day) {
    messages_.push_back("el campo '" + std::string(name) + "' no es de tipo fecha (base::Timestamp)");
  } else if (IsDateAfter(*day, latest)) {
    messages_.push_back("el campo '" + std::string(name) + "' debe ser antes o igual a " + MonthDayYear(latest.day));
  }
  return *this;
}

// Leaves the messages in place, so it can be called again. Messages "a" and "b" become "a\nb",
// with no newline at the end.
base::Status Validator::ConsolidateErrors() const {
  if (messages_.empty()) return {};
  std::string text = messages_.front();
  for (std::size_t i = 1; i < messages_.size(); ++i) text += "\n" + messages_[i];
  return base::Fail(std::move(text), base::ErrorKind::InvalidInput);
}

}  // namespace sorlen::application::validator
