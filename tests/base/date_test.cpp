/*
 * Checks calendar dates as text, month and day arithmetic, and the conversion of an instant to a
 * day in Ecuador. Invalid input shows up as an empty optional, which the tables compare like any
 * other result.
 */
#include "base/date.h"

#include <gtest/gtest.h>

#include "base/clock.h"
#include "support/test_env.h"

namespace sorlen::base {
namespace {

TEST(DateTest, ParseLatin) {
  struct Case {
    const char* text;
    std::optional<Date> want;
  };
  // The accepted form is exactly two digits, two digits and four digits with slashes, in ASCII and
  // with no blanks around. The day must also exist: 29/02 passes in 2024 but not in 2025, which is
  // no leap year.
  const Case cases[] = {
      {"29/02/2024", Date::FromYmd(2024, 2, 29)},
      {"01/01/2026", Date::FromYmd(2026, 1, 1)},
      {"31/12/1999", Date::FromYmd(1999, 12, 31)},
      {"29/02/2025", std::nullopt},
      {"31/04/2026", std::nullopt},
      {"00/01/2026", std::nullopt},
      {"01/13/2026", std::nullopt},
      {"1/2/2026", std::nullopt},
      {"01-02-2026", std::nullopt},
      {"01/02/26", std::nullopt},
      {" 01/02/2026", std::nullopt},
      {"01/02/2026 ", std::nullopt},
      {"", std::nullopt},
      {"٠١/٠٢/٢٠٢٦", std::nullopt},
      {"01/01/0000", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Date::ParseLatin(c.text), c.want) << c.text;
}

TEST(DateTest, FormatsWithLeadingZeros) {
  EXPECT_EQ(Date::FromYmd(2026, 2, 3)->ToLatin(), "03/02/2026");
  EXPECT_EQ(Date::FromYmd(2026, 2, 3)->ToIso(), "2026-02-03");
  EXPECT_EQ(Date::ParseIso("2026-02-03"), Date::FromYmd(2026, 2, 3));
}

TEST(DateTest, AddMonthsRollsMissingDaysOver) {
  struct Case {
    Date from;
    int months;
    Date want;
  };
  // A day that the target month lacks runs on into the next one. 31 January 2026 plus a month
  // would be 31 February, three days past the 28th, hence 3 March; in 2024, with a 29th, it is 2
  // March.
  const Case cases[] = {
      {*Date::FromYmd(2026, 1, 31), 1, *Date::FromYmd(2026, 3, 3)},
      {*Date::FromYmd(2024, 1, 31), 1, *Date::FromYmd(2024, 3, 2)},
      {*Date::FromYmd(2026, 3, 3), 1, *Date::FromYmd(2026, 4, 3)},
      {*Date::FromYmd(2026, 12, 15), 1, *Date::FromYmd(2027, 1, 15)},
      {*Date::FromYmd(2026, 1, 15), -1, *Date::FromYmd(2025, 12, 15)},
      {*Date::FromYmd(2026, 5, 31), 1, *Date::FromYmd(2026, 7, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.from.AddMonths(c.months), c.want) << c.from.ToIso();
  EXPECT_EQ(Date::FromYmd(2026, 12, 28)->AddDays(7), Date::FromYmd(2027, 1, 4));
}

TEST(ClockTest, EcuadorOffsetAndLocalDay) {
  // 2026-02-10 03:00 UTC is still 9 February in Ecuador.
  const Timestamp instant{std::chrono::sys_days(std::chrono::year(2026) / 2 / 10) + std::chrono::hours(3)};
  // Five hours behind UTC, 03:00 becomes 22:00 of the day before, so the date changes as well as
  // the hour.
  EXPECT_EQ(DateAtOffset(instant, kEcuadorOffset), Date::FromYmd(2026, 2, 9));
  EXPECT_EQ(FormatAtOffset(instant, kEcuadorOffset, "%Y-%m-%dT%H:%M:%S"), "2026-02-09T22:00:00");

  {
    // LocalDate and FormatLocal depend on the time zone of the process, so TZ is set first and
    // tzset then makes the C library read it.
    testing::ScopedEnv tz("TZ", "America/Guayaquil");
    tzset();
    EXPECT_EQ(LocalDate(instant), Date::FromYmd(2026, 2, 9));
    EXPECT_EQ(FormatLocal(instant, "%Y/%m/%d %H:%M:%S"), "2026/02/09 22:00:00");
  }
  // Called after tz has left its scope, so that the C library reads TZ afresh instead of keeping
  // the zone chosen for the block.
  tzset();
}

}  // namespace
}  // namespace sorlen::base
