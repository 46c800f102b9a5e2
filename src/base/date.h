#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace sorlen::base {

// A business date: one calendar day, with no time of day and no zone, so it can
// never slide to the previous day on its way through local time.
class Date {
 public:
  // 1 January of year 1: the "zero date" that filters treat as absent.
  constexpr Date() = default;

  static std::optional<Date> FromYmd(int year, unsigned month, unsigned day);
  static Date FromDays(std::chrono::sys_days days);
  // The local calendar day now.
  static Date Today();

  // Exactly DD/MM/YYYY with slashes and ASCII digits, an existing day; nothing else.
  static std::optional<Date> ParseLatin(std::string_view text);
  // Exactly YYYY-MM-DD.
  static std::optional<Date> ParseIso(std::string_view text);

  int Year() const { return static_cast<int>(ymd_.year()); }
  unsigned Month() const { return static_cast<unsigned>(ymd_.month()); }
  unsigned Day() const { return static_cast<unsigned>(ymd_.day()); }
  bool IsZero() const { return *this == Date(); }
  std::chrono::sys_days Days() const { return std::chrono::sys_days(ymd_); }

  Date AddDays(int days) const;
  // Calendar months where a day the target month lacks rolls over into the next
  // month: 31 January plus one month is 3 March (2 March in a leap year).
  Date AddMonths(int months) const;

  std::string ToLatin() const;  // DD/MM/YYYY
  std::string ToIso() const;    // YYYY-MM-DD

  auto operator<=>(const Date& other) const { return Days() <=> other.Days(); }
  bool operator==(const Date& other) const { return ymd_ == other.ymd_; }

 private:
  explicit Date(std::chrono::year_month_day ymd) : ymd_(ymd) {}
  std::chrono::year_month_day ymd_{std::chrono::year(1), std::chrono::month(1), std::chrono::day(1)};
};

}  // namespace sorlen::base
