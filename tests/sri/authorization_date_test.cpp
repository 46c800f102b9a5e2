/*
 * Checks the reading of authorization timestamps into UTC instants with microsecond precision.
 * Accepted texts give date, time and offset in the RFC 3339 form, and each is compared with an
 * instant that Utc builds from calendar fields; the refused texts must give no value at all.
 */
#include "sri/authorization_date.h"

#include <gtest/gtest.h>

namespace sorlen::sri {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Takes fields already in UTC, so a local 10:15:30 at -05:00 is expected as 15:15:30.
base::Timestamp Utc(int year, unsigned month, unsigned day, int hour, int minute, int second,
                    microseconds fraction = microseconds(0)) {
  const auto date = std::chrono::year_month_day{std::chrono::year(year), std::chrono::month(month),
                                                std::chrono::day(day)};
  return std::chrono::time_point_cast<microseconds>(std::chrono::sys_days(date) + hours(hour) + minutes(minute) +
                                                    seconds(second) + fraction);
}

TEST(ParseFechaAutorizacion, ReadsRfc3339WithOffsetAndFraction) {
  struct Case {
    const char* text;
    base::Timestamp want;
  };
  // Digits past the sixth are cut, not rounded: .1234567 becomes 123456 microseconds. A positive
  // offset is subtracted, so 05:30 at +05:30 is midnight UTC.
  const Case kCases[] = {
      {"2025-06-12T10:15:30-05:00", Utc(2025, 6, 12, 15, 15, 30)},
      {"2025-06-12T10:15:30.123-05:00", Utc(2025, 6, 12, 15, 15, 30, milliseconds(123))},
      {"2025-06-12T10:15:30.1234567-05:00", Utc(2025, 6, 12, 15, 15, 30, microseconds(123456))},
      {"2025-06-12T15:15:30Z", Utc(2025, 6, 12, 15, 15, 30)},
      {"2025-06-12T15:15:30.5+00:00", Utc(2025, 6, 12, 15, 15, 30, milliseconds(500))},
      {"2025-12-31T22:00:00-05:00", Utc(2026, 1, 1, 3, 0, 0)},  // the next day in UTC
      {"2025-06-12T05:30:00+05:30", Utc(2025, 6, 12, 0, 0, 0)},
  };
  for (const auto& c : kCases) {
    const auto got = ParseFechaAutorizacion(c.text);
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(*got, c.want) << c.text;
  }
}

TEST(ParseFechaAutorizacion, RefusesEverythingElse) {
  // Without an offset the instant would be unknown, so that text is refused. February 30, hour 24
  // and minute 60 have the right shape, which shows that ranges are checked too.
  for (const char* text : {"", "12/06/2025 10:15:30", "2025-06-12T10:15:30", "2025-06-12 10:15:30-05:00",
                           "2025-02-30T10:15:30-05:00", "2025-06-12T24:00:00Z", "2025-06-12T10:60:00Z",
                           "2025-06-12T10:15:30.-05:00", "2025-06-12T10:15:30-0500", "2025-06-12T10:15:30Z ",
                           " 2025-06-12T10:15:30Z", "2025-06-12T10:15:30+24:00", "2025-6-12T10:15:30Z"}) {
    EXPECT_FALSE(ParseFechaAutorizacion(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace sorlen::sri
