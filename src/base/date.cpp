/*
 * Converts calendar days to and from numbers, day counts and two fixed text layouts. Parsing
 * checks the layout, then the digits, and ends in FromYmd, which refuses days that do not exist.
 * Day and month arithmetic goes through a day count instead and bypasses that check, so it can
 * also reach years before 1.
 */
#include "base/date.h"

#include <cstdio>

#include "base/clock.h"

namespace sorlen::base {

namespace {

// Empty text would give 0, and long text could overflow; the parsers pass slices of two or four
// characters, which rules out both.
std::optional<unsigned> Digits(std::string_view text) {
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

}  // namespace

std::optional<Date> Date::FromYmd(int year, unsigned month, unsigned day) {
  // Year 0 and earlier exist neither in PostgreSQL's date nor in the calendars on screen.
  if (year < 1) return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)};
  if (!ymd.ok()) return std::nullopt;
  return Date(ymd);
}

Date Date::FromDays(std::chrono::sys_days days) { return Date(std::chrono::year_month_day(days)); }

Date Date::Today() { return LocalDate(Now()); }

std::optional<Date> Date::ParseLatin(std::string_view text) {
  // The length test comes first so that the two index reads stay inside the text.
  if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
  auto day = Digits(text.substr(0, 2));
  auto month = Digits(text.substr(3, 2));
  auto year = Digits(text.substr(6, 4));
  if (!day || !month || !year) return std::nullopt;
  return FromYmd(static_cast<int>(*year), *month, *day);
}

std::optional<Date> Date::ParseIso(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto year = Digits(text.substr(0, 4));
  auto month = Digits(text.substr(5, 2));
  auto day = Digits(text.substr(8, 2));
  if (!day || !month || !year) return std::nullopt;
  return FromYmd(static_cast<int>(*year), *month, *day);
}

Date Date::AddDays(int days) const { return FromDays(Days() + std::chrono::days(days)); }

Date Date::AddMonths(int months) const {
  const int total = Year() * 12 + static_cast<int>(Month()) - 1 + months;
  // Months are counted from January of year 0, and the division must round down for negative
  // totals too. January of year 1 minus 13 months gives total -1, year (-1 - 11) / 12 = -1 and
  // month -1 + 12 + 1 = 12; plain division would give year 0 and month 0.
  const int year = total >= 0 ? total / 12 : (total - 11) / 12;
  const unsigned month = static_cast<unsigned>(total - year * 12 + 1);
  // Day 1 of the target month plus (day - 1) days lets a missing day roll over.
  const std::chrono::year_month_day first{std::chrono::year(year), std::chrono::month(month), std::chrono::day(1)};
  return FromDays(std::chrono::sys_days(first) + std::chrono::days(Day() - 1));
}

std::string Date::ToLatin() const {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d", Day(), Month(), Year());
  return buffer;
}

std::string Date::ToIso() const {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", Year(), Month(), Day());
  return buffer;
}

}  // namespace sorlen::base
