/*
 * Checks how a period's name becomes dates, in two layers. RangeDays gives the first and last
 * calendar day for a given today, tested with fixed dates, and getDatesForRange turns them into
 * local instants, tested against the current time. The second test uses the first layer as its
 * reference, so a wrong day is caught by the table and not there.
 */
#include "ui/summary_range.h"

#include <gtest/gtest.h>

namespace sorlen::ui {
namespace {

// Dereferences the result without a check, so it is meant for dates that exist.
base::Date Day(int y, unsigned m, unsigned d) { return *base::Date::FromYmd(y, m, d); }

TEST(SummaryRangeTest, EachNamedPeriodGivesItsCalendarDays) {
  struct Case {
    const char* range;
    base::Date today;
    base::Date first;
    base::Date last;
  };
  // The rows sit on calendar edges: a leap February, January going back to December of the year
  // before, and 31 March, whose previous month has no 31st and ends on the 28th. May falls in the
  // quarter from April to June.
  const Case kCases[] = {
      {"Hoy", Day(2026, 5, 15), Day(2026, 5, 15), Day(2026, 5, 15)},
      {"Este Mes", Day(2026, 5, 15), Day(2026, 5, 1), Day(2026, 5, 31)},
      {"Este Mes", Day(2024, 2, 29), Day(2024, 2, 1), Day(2024, 2, 29)},
      {"Este Mes", Day(2026, 4, 1), Day(2026, 4, 1), Day(2026, 4, 30)},
      {"Mes Pasado", Day(2026, 5, 15), Day(2026, 4, 1), Day(2026, 4, 30)},
      {"Mes Pasado", Day(2026, 1, 10), Day(2025, 12, 1), Day(2025, 12, 31)},
      {"Mes Pasado", Day(2026, 3, 31), Day(2026, 2, 1), Day(2026, 2, 28)},
      {"Este Trimestre", Day(2026, 5, 15), Day(2026, 4, 1), Day(2026, 6, 30)},
      {"Este Trimestre", Day(2026, 1, 1), Day(2026, 1, 1), Day(2026, 3, 31)},
      {"Este Trimestre", Day(2026, 12, 31), Day(2026, 10, 1), Day(2026, 12, 31)},
      {"Este Trimestre", Day(2026, 9, 30), Day(2026, 7, 1), Day(2026, 9, 30)},
      {"Este Año", Day(2026, 5, 15), Day(2026, 1, 1), Day(2026, 12, 31)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.range) + " on " + c.today.ToIso());
    const auto days = RangeDays(QString::fromUtf8(c.range), c.today);
    ASSERT_TRUE(days.has_value());
    EXPECT_EQ(days->first, c.first);
    EXPECT_EQ(days->last, c.last);
  }
  EXPECT_FALSE(RangeDays(QStringLiteral("Personalizado"), Day(2026, 5, 15)).has_value());
  EXPECT_FALSE(RangeDays(QStringLiteral("Semana"), Day(2026, 5, 15)).has_value());
}

TEST(SummaryRangeTest, InstantsAreLocalMidnightsAndTodayEndsAtItsLastSecond) {
  // Read once and used for both, so a midnight during the test can't put them on different days.
  const base::Timestamp now = base::Now();
  const base::Date today = base::LocalDate(now);
  for (const QString& range : kDateRangeOptions) {
    SCOPED_TRACE(range.toStdString());
    const SummaryPeriod period = getDatesForRange(range, now);
    const auto days = RangeDays(range, today);
    // The custom range has no days of its own and gives the current instant twice.
    if (!days) {
      EXPECT_EQ(period.start, now);
      EXPECT_EQ(period.end, now);
      continue;
    }
    EXPECT_EQ(base::LocalDate(period.start), days->first);
    EXPECT_EQ(base::LocalDate(period.end), days->last);
    EXPECT_EQ(base::FormatLocal(period.start, "%H:%M:%S"), "00:00:00");
    // Except for "Hoy", the end is the midnight that opens the last day: 31 May 00:00:00 for "Este
    // Mes" in May.
    EXPECT_EQ(base::FormatLocal(period.end, "%H:%M:%S"), range == QStringLiteral("Hoy") ? "23:59:59" : "00:00:00");
  }
  EXPECT_EQ(kDateRangeOptions, (QStringList{"Hoy", "Este Mes", "Mes Pasado", "Este Trimestre", "Este Año",
                                            "Personalizado"}));
}

}  // namespace
}  // namespace sorlen::ui
