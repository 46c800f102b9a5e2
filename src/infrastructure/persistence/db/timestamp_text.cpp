/*
 * Converts instants to the text form of a timestamptz and back, in whole microseconds and without
 * the locale. Writing splits the instant into a day and a time of day and gives it in UTC. Reading
 * moves one position through the text from left to right, each helper advancing it past what it
 * accepted, and then subtracts the offset to reach UTC. Text that departs from the expected form
 * gives an empty optional, not a partial value.
 */
#include "infrastructure/persistence/db/timestamp_text.h"

#include <chrono>
#include <cstdio>

#include "base/date.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

using std::chrono::days;
using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Reads exactly `count` ASCII digits (or at least `count` when `more` is set) at `pos`.
std::optional<int> Number(std::string_view text, std::size_t& pos, std::size_t count, bool more = false) {
  int value = 0;
  std::size_t read = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && (more || read < count)) {
    // Nine digits, at most 999999999, fit in an int; a tenth could overflow it, so it is refused.
    if (read == 9) return std::nullopt;
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++read;
  }
  if (read < count) return std::nullopt;
  return value;
}

// Moves the position only on a match, so a failed call can also serve to test for an optional part
// such as the fraction.
bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// "+HH", "+HH:MM" or "+HH:MM:SS" east of UTC.
std::optional<seconds> Offset(std::string_view text, std::size_t& pos) {
  // The sign is required: without an offset the text would not name an instant.
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
  const int sign = text[pos] == '-' ? -1 : 1;
  ++pos;
  auto hh = Number(text, pos, 2);
  if (!hh) return std::nullopt;
  seconds offset = hours(*hh);
  for (int part = 0; part < 2 && Expect(text, pos, ':'); ++part) {
    auto value = Number(text, pos, 2);
    if (!value) return std::nullopt;
    offset += part == 0 ? seconds(minutes(*value)) : seconds(*value);
  }
  // The sign covers the sum of the parts: "-03:30" is -(3 h + 30 min), or -12600 seconds, not -3 h
  // + 30 min.
  return sign * offset;
}

}  // namespace

std::string TimestampText(base::Timestamp instant) {
  // Rounds down, not toward zero, so the time of day is not negative before 1970: one second
  // before the epoch becomes 1969-12-31 23:59:59.
  const auto day = std::chrono::floor<days>(instant);
  const auto date = base::Date::FromDays(std::chrono::sys_days(day));
  const std::chrono::hh_mm_ss<microseconds> time(instant - day);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s %02d:%02d:%02d.%06lld+00", date.ToIso().c_str(),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
  return buffer;
}

// For example, "2024-03-10 08:15:30.5-05" is read as 08:15:30.500000 local time, and taking away
// -5 hours gives 13:15:30.500000 UTC.
std::optional<base::Timestamp> ParseTimestamptz(std::string_view text) {
  std::size_t pos = 0;
  // Years past 9999 have more than four digits, so the dash ends the number here and not a fixed
  // width.
  const auto year = Number(text, pos, 4, true);
  if (!year || !Expect(text, pos, '-')) return std::nullopt;
  const auto month = Number(text, pos, 2);
  if (!month || !Expect(text, pos, '-')) return std::nullopt;
  const auto day = Number(text, pos, 2);
  if (!day || !Expect(text, pos, ' ')) return std::nullopt;
  const auto hh = Number(text, pos, 2);
  if (!hh || !Expect(text, pos, ':')) return std::nullopt;
  const auto mm = Number(text, pos, 2);
  if (!mm || !Expect(text, pos, ':')) return std::nullopt;
  const auto ss = Number(text, pos, 2);
  if (!ss || *hh > 23 || *mm > 59 || *ss > 59) return std::nullopt;
  microseconds fraction{0};
  if (Expect(text, pos, '.')) {
    int digits = 0;
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 6) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    // Pads to six places, because the server drops trailing zeros: ".5" is read as 5 and becomes
    // 500000 microseconds. A seventh digit is left unread and makes the offset fail.
    for (int d = digits; d < 6; ++d) value *= 10;
    fraction = microseconds(value);
  }
  const auto offset = Offset(text, pos);
  // Leftover text is refused, so a date with a " BC" suffix is not taken for one of our era.
  if (!offset || pos != text.size()) return std::nullopt;
  const auto date = base::Date::FromYmd(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  if (!date) return std::nullopt;
  const auto local = std::chrono::time_point_cast<microseconds>(date->Days()) + hours(*hh) + minutes(*mm) +
                     seconds(*ss) + fraction;
  return base::Timestamp(local - *offset);
}

}  // namespace sorlen::infrastructure::persistence::db
