/*
 * Checks IsDateAfter, which tells whether one calendar day lies after another when either side may
 * be a date or an instant. An instant counts as its day in the process's time zone, so tests with
 * fixed days set the zone through ScopedTimeZone before they convert anything.
 */
#include "application/validator/calendar_day.h"

#include <gtest/gtest.h>

#include "local_time.h"

namespace sorlen::application::validator {
namespace {

using testing::LocalInstant;
using testing::ScopedTimeZone;

// The result of FromYmd is dereferenced without a check, so the arguments must name a day that
// exists.
base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

TEST(IsDateAfterTest, ComparesCalendarDaysOnly) {
  // In this POSIX notation the offset counts westward, so 5 means UTC-5. LocalInstant reads the
  // zone while the table is being built, so this line has to come first.
  ScopedTimeZone zone("<-05>5");  // Ecuador, without daylight saving
  const base::Date today = Day(2026, 3, 10);
  const base::Date tomorrow = today.AddDays(1);
  struct Case {
    const char* what;
    CalendarDay d;
    CalendarDay after_date;
    bool want;
  };
  // The first row's instants are 23 hours 58 minutes apart on one day and give false; the third
  // row's are one minute apart across midnight and give true.
  const Case cases[] = {
      {"23:59 today after 00:01 today", LocalInstant(today, 23, 59), LocalInstant(today, 0, 1), false},
      {"00:01 today after 23:59 today", LocalInstant(today, 0, 1), LocalInstant(today, 23, 59), false},
      {"00:00 tomorrow after 23:59 today", LocalInstant(tomorrow, 0, 0), LocalInstant(today, 23, 59), true},
      {"23:59 tomorrow after 00:00 today", LocalInstant(tomorrow, 23, 59), LocalInstant(today, 0, 0), true},
      {"today after tomorrow", LocalInstant(today, 12, 0), LocalInstant(tomorrow, 12, 0), false},
      {"date tomorrow after now", tomorrow, LocalInstant(today, 15, 30), true},
      {"date today after late tonight", today, LocalInstant(today, 23, 59), false},
      {"date today after early today", today, LocalInstant(today, 0, 0), false},
      {"date yesterday after now", today.AddDays(-1), LocalInstant(today, 8, 0), false},
      {"date after date, next year", Day(2027, 1, 1), Day(2026, 12, 31), true},
      {"same date", today, today, false},
      {"zero date after a date", base::Date(), today, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDateAfter(c.d, c.after_date), c.want) << c.what;
}

TEST(IsDateAfterTest, InstantsTakeTheirLocalDay) {
  ScopedTimeZone zone("<-05>5");
  // 03:00 UTC on 10 February is still the evening of 9 February in Ecuador.
  const base::Timestamp instant{std::chrono::sys_days(std::chrono::year(2026) / 2 / 10) + std::chrono::hours(3)};
  // Taken by its UTC day, the instant would fall on 10 February and the first two results would
  // flip.
  EXPECT_TRUE(IsDateAfter(Day(2026, 2, 10), instant));
  EXPECT_FALSE(IsDateAfter(instant, Day(2026, 2, 9)));
  EXPECT_FALSE(IsDateAfter(Day(2026, 2, 9), instant));
}

TEST(IsDateAfterTest, TodayIsNotAfterNow) {
  // The clock is read once, so midnight cannot fall between two readings and shift the expected
  // day.
  const base::Timestamp now = base::Now();
  EXPECT_FALSE(IsDateAfter(base::LocalDate(now), now));
  EXPECT_TRUE(IsDateAfter(base::LocalDate(now).AddDays(1), now));
}

}  // namespace
}  // namespace sorlen::application::validator
