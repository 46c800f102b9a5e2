/*
 * Checks the text that passes between the program and PostgreSQL in both directions: timestamps
 * parsed from and written to the server's format, and bound values turned into text or null by
 * Arg. The tests need no database, since they compare strings and values directly.
 */
#include "infrastructure/persistence/db/timestamp_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "infrastructure/persistence/db/arg.h"

namespace sorlen::infrastructure::persistence::db {
namespace {

using namespace std::chrono;

// Takes the parts as UTC. The cast to microseconds comes first so that the later sums keep that
// precision; the date must exist, as nothing here checks it.
base::Timestamp At(int y, unsigned m, unsigned d, int hh, int mm, int ss, int us = 0) {
  return base::Timestamp(time_point_cast<microseconds>(sys_days(year(y) / month(m) / day(d))) + hours(hh) +
                         minutes(mm) + seconds(ss) + microseconds(us));
}

TEST(TimestampText, ParsesEveryOffsetTheServerWrites) {
  struct Case {
    const char* text;
    std::optional<base::Timestamp> want;
  };
  // The offset is subtracted to reach UTC: 08:34:05 at +05:30 is 03:04:05, and 20:29:08 at
  // -03:30:52 is midnight of the next day, here in the next year. Text without an offset is
  // refused rather than taken as UTC.
  const Case cases[] = {
      {"2025-01-02 03:04:05+00", At(2025, 1, 2, 3, 4, 5)},
      {"2025-01-02 03:04:05.5+00", At(2025, 1, 2, 3, 4, 5, 500000)},
      {"2025-01-02 03:04:05.000006+00", At(2025, 1, 2, 3, 4, 5, 6)},
      {"2025-01-02 08:34:05.123456+05:30", At(2025, 1, 2, 3, 4, 5, 123456)},
      {"2025-01-02 17:04:05+14", At(2025, 1, 2, 3, 4, 5)},
      {"2025-01-01 16:04:05-11", At(2025, 1, 2, 3, 4, 5)},
      {"1799-12-31 20:29:08-03:30:52", At(1800, 1, 1, 0, 0, 0)},
      {"10000-01-01 00:00:00+00", At(10000, 1, 1, 0, 0, 0)},
      {"0001-12-31 20:29:08-03:30:52 BC", std::nullopt},
      {"infinity", std::nullopt},
      {"2025-01-02 03:04:05", std::nullopt},
      {"2025-01-02T03:04:05+00", std::nullopt},
      {"Thu Jan 02 03:04:05 2025 UTC", std::nullopt},
      {"02/01/2025 03:04:05+00", std::nullopt},
      {"2025-02-30 03:04:05+00", std::nullopt},
      {"2025-01-02 24:00:00+00", std::nullopt},
      {"2025-01-02 03:04:05.+00", std::nullopt},
      {"2025-01-02 03:04:05+00 ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTimestamptz(c.text), c.want) << c.text;
}

TEST(TimestampText, WritesUtcWithAnExplicitOffsetAndReadsItBack) {
  struct Case {
    base::Timestamp instant;
    const char* want;
  };
  // The second instant lies one microsecond before 1970, where the count is negative; rounding
  // toward zero would move it into the wrong second and day.
  const Case cases[] = {
      {At(2025, 1, 2, 3, 4, 5, 6), "2025-01-02 03:04:05.000006+00"},
      {At(1969, 12, 31, 23, 59, 59, 999999), "1969-12-31 23:59:59.999999+00"},
      {At(2024, 2, 29, 0, 0, 0), "2024-02-29 00:00:00.000000+00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimestampText(c.instant), c.want);
    EXPECT_EQ(ParseTimestamptz(TimestampText(c.instant)), c.instant) << c.want;
  }
}

TEST(Arg, BindsEveryValueAsLocaleFreeTextOrNull) {
  struct Case {
    const char* what;
    Arg arg;
    std::optional<std::string> want;
  };
  // 4294967301 is 2^32 + 5 and would come out as 5 if cut to 32 bits. Empty text must stay apart
  // from an absent value, which alone becomes null.
  const Case cases[] = {
      {"text", Arg(std::string("Caja chica")), "Caja chica"},
      {"empty text stays text", Arg(std::string()), ""},
      {"int32", Arg(std::int32_t{-42}), "-42"},
      {"int64 beyond 32 bits", Arg(std::int64_t{4294967301}), "4294967301"},
      {"bool", Arg(true), "true"},
      {"decimal drops trailing zeros", Arg(*base::Decimal::Parse("12.500")), "12.5"},
      {"date", Arg(*base::Date::FromYmd(2024, 2, 29)), "2024-02-29"},
      {"absent optional", Arg(std::optional<std::string>()), std::nullopt},
      {"present optional", Arg(std::optional<std::int64_t>(7)), "7"},
      {"nullopt", Arg(std::nullopt), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.arg.Text(), c.want) << c.what;
    EXPECT_FALSE(c.arg.Problem()) << c.what;
  }
}

TEST(Arg, CarriesTheProblemOfANumericWithoutValue) {
  const Arg arg(Numeric(base::Fail("amount is not a finite number", base::ErrorKind::InvalidInput)));
  ASSERT_TRUE(arg.Problem());
  EXPECT_EQ(arg.Problem()->Message(), "amount is not a finite number");
  // There is no text here, just as for a null, so Problem must be checked first or the bad number
  // would pass for a NULL.
  EXPECT_FALSE(arg.Text());
}

}  // namespace
}  // namespace sorlen::infrastructure::persistence::db
