#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"

namespace sorlen::infrastructure::persistence::db {

// A NUMERIC value on its way in: the exact decimal, or why there is none (a double that is
// not a finite number). Binding the latter fails the statement before anything is sent.
using Numeric = base::Result<base::Decimal>;

// One positional parameter ($n). Every value travels as text in PostgreSQL's input form, or
// as NULL, and the server gives it the type that the statement expects there. Texts never
// depend on the locale nor on the session's DateStyle or TimeZone.
class Arg {
 public:
  Arg(std::nullopt_t) {}
  Arg(std::string text) : text_(std::move(text)) {}
  Arg(const char* text) : text_(std::string(text)) {}
  Arg(std::int32_t value);
  Arg(std::int64_t value);
  Arg(bool value) : text_(value ? "true" : "false") {}
  Arg(const base::Decimal& value) : text_(value.ToString()) {}
  Arg(const Numeric& value);
  Arg(base::Date value) : text_(value.ToIso()) {}
  Arg(base::Timestamp value);
  // NULL when empty.
  template <typename T>
  Arg(const std::optional<T>& value) : Arg(value ? Arg(*value) : Arg(std::nullopt)) {}

  // Nothing for NULL.
  const std::optional<std::string>& Text() const { return text_; }
  // Why this value cannot be bound, if it cannot.
  const std::optional<base::Error>& Problem() const { return problem_; }

 private:
  std::optional<std::string> text_;
  std::optional<base::Error> problem_;
};

using Args = std::vector<Arg>;

}  // namespace sorlen::infrastructure::persistence::db
