/*
 * Parses a date-time strictly from left to right and converts it to UTC. The first 19 characters
 * are read at fixed positions; from there a moving position passes the optional fraction and the
 * required zone, and must end exactly at the end of the text. Digits and CharAt check bounds
 * themselves, so short text gives nothing instead of reading past the end.
 */
#include "sri/authorization_date.h"

#include <chrono>

#include "base/date.h"

namespace sorlen::sri {

namespace {

// Reads exactly `count` ASCII digits at `position`.
std::optional<int> Digits(std::string_view text, std::size_t position, std::size_t count) {
  if (position + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = position; i < position + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool CharAt(std::string_view text, std::size_t position, char expected) {
  return position < text.size() && text[position] == expected;
}

}  // namespace

std::optional<base::Timestamp> ParseFechaAutorizacion(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (!CharAt(text, 4, '-') || !CharAt(text, 7, '-') || !CharAt(text, 10, 'T') || !CharAt(text, 13, ':') ||
      !CharAt(text, 16, ':')) {
    return std::nullopt;
  }
  const auto date = base::Date::FromYmd(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // FromYmd decides whether the day exists; the time limits are checked here, and a leap second
  // written as 60 is refused.
  if (!date || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;

  std::size_t position = 19;
  std::chrono::microseconds fraction{0};
  if (CharAt(text, position, '.')) {
    ++position;
    const std::size_t start = position;
    // Microseconds worth of the first fractional digit. ".123" adds 100000 + 20000 + 3000 =
    // 123000; from the seventh digit on scale is 0, so further digits are passed over without
    // adding anything.
    std::int64_t scale = 100000;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
      fraction += std::chrono::microseconds((text[position] - '0') * scale);
      scale /= 10;
      ++position;
    }
    // A point must be followed by at least one digit.
    if (position == start) return std::nullopt;
  }

  std::chrono::minutes offset{0};
  if (CharAt(text, position, 'Z')) {
    ++position;
  } else if (CharAt(text, position, '+') || CharAt(text, position, '-')) {
    const bool negative = text[position] == '-';
    const auto offsetHours = Digits(text, position + 1, 2);
    const auto offsetMinutes = Digits(text, position + 4, 2);
    if (!offsetHours || !offsetMinutes || !CharAt(text, position + 3, ':') || *offsetHours > 23 ||
        *offsetMinutes > 59) {
      return std::nullopt;
    }
    offset = std::chrono::hours(*offsetHours) + std::chrono::minutes(*offsetMinutes);
    if (negative) offset = -offset;
    // Sign, two hour digits, colon and two minute digits make six characters.
    position += 6;
  } else {
    return std::nullopt;
  }
  if (position != text.size()) return std::nullopt;

  const auto wallTime = date->Days() + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
                        std::chrono::seconds(*second) + fraction;
  // Local time is UTC plus the offset, so the offset is subtracted: 10:15:30 at -05:00 becomes
  // 15:15:30 UTC.
  return std::chrono::time_point_cast<std::chrono::microseconds>(wallTime - offset);
}

}  // namespace sorlen::sri
