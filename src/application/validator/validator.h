#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "application/validator/calendar_day.h"
#include "application/validator/field_value.h"
#include "application/validator/record_fields.h"
#include "base/error.h"

namespace sorlen::application::validator {

// A field name: a literal, a std::string or a std::string_view.
template <typename T>
concept FieldName = std::convertible_to<const T&, std::string_view>;

// Checks named fields of one record before a service stores it. Every check adds one
// Spanish message per failing field, in call order, and never fails itself: a missing
// record or an unknown field name becomes a message too. ConsolidateErrors turns the
// messages into one error. Made for one check sequence on one task, then dropped:
//
//   auto checked = Validator().For(account)
//                      .Required("Name", "Type", "InitialBalance", "Number")
//                      .NumberMin(0, "InitialBalance")
//                      .ConsolidateErrors();
//
// The validator keeps a pointer to the record, so the record must outlive the checks.
class Validator {
 public:
  // A record (or a pointer to one) becomes the record under check; a null pointer or
  // anything else is not a record and every later check says so.
  template <typename T>
  Validator& For(const T& target) {
    using Pointee = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (Record<T>) {
      target_ = Target{State::Record, &target, &FindField<T>};
    } else if constexpr (std::is_pointer_v<T> && Record<Pointee>) {
      target_ = target ? Target{State::Record, target, &FindField<Pointee>} : Target{State::NotRecord};
    } else {
      target_ = Target{State::NotRecord};
    }
    return *this;
  }
  // A temporary record would be gone before the checks run.
  template <Record T>
  Validator& For(const T&&) = delete;
  // Like never calling For.
  Validator& For(std::nullptr_t);

  // "el campo %s es requerido" for each named field that holds its kind's empty value.
  template <FieldName First, FieldName... Rest>
  Validator& Required(const First& first, const Rest&... rest) {
    return RequiredAll({std::string_view(first), std::string_view(rest)...});
  }

  // "%s debe ser almenos %v" for each named number below `minimum`. A NaN or an
  // infinity is no valid amount and fails as well.
  template <FieldName First, FieldName... Rest>
  Validator& NumberMin(double minimum, const First& first, const Rest&... rest) {
    return NumberMinAll(minimum, {std::string_view(first), std::string_view(rest)...});
  }

  // A message when the field's calendar day comes after `latest`'s; the same day passes.
  Validator& MaxDate(CalendarDay latest, std::string_view name);

  // Nothing when every check passed; otherwise one error with all messages, one a line.
  base::Status ConsolidateErrors() const;

 private:
  enum class State { NotSet, NotRecord, Record };
  struct Target {
    State state = State::NotSet;
    const void* record = nullptr;
    std::optional<FieldValue> (*find)(const void*, std::string_view) = nullptr;
  };

  Validator& RequiredAll(std::initializer_list<std::string_view> names);
  Validator& NumberMinAll(double minimum, std::initializer_list<std::string_view> names);
  // False, after adding the reason, when there is no record to check.
  bool Resolved();
  // The field, or nothing after adding the not-found message.
  std::optional<FieldValue> Find(std::string_view name);

  Target target_;
  std::vector<std::string> messages_;
};

}  // namespace sorlen::application::validator
