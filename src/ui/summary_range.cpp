/*
 * Turns the name of a period into calendar days and then into the instants a report is asked for.
 * RangeDays works on dates alone, starting from the first of the current month, and LocalInstant
 * places a day in the machine's time zone. getDatesForRange joins the two, taking today from the
 * given instant.
 */
#include "ui/summary_range.h"

#include <ctime>

namespace sorlen::ui {

const QStringList kDateRangeOptions = {QStringLiteral("Hoy"),        QStringLiteral("Este Mes"),
                                       QStringLiteral("Mes Pasado"), QStringLiteral("Este Trimestre"),
                                       QStringLiteral("Este Año"),   QString::fromUtf8(kCustomRange)};

std::optional<DayRange> RangeDays(const QString& range, base::Date today) {
  const base::Date month = *base::Date::FromYmd(today.Year(), today.Month(), 1);
  if (range == QStringLiteral("Hoy")) return DayRange{today, today};
  // The last day is the next month's first day minus one, so month lengths and leap years need no
  // table.
  if (range == QStringLiteral("Este Mes")) return DayRange{month, month.AddMonths(1).AddDays(-1)};
  if (range == QStringLiteral("Mes Pasado")) {
    const base::Date previous = month.AddMonths(-1);
    return DayRange{previous, month.AddDays(-1)};
  }
  if (range == QStringLiteral("Este Trimestre")) {
    // Integer division drops to the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7.
    const unsigned first_month = (today.Month() - 1) / 3 * 3 + 1;
    const base::Date quarter = *base::Date::FromYmd(today.Year(), first_month, 1);
    return DayRange{quarter, quarter.AddMonths(3).AddDays(-1)};
  }
  if (range == QStringLiteral("Este Año")) {
    return DayRange{*base::Date::FromYmd(today.Year(), 1, 1), *base::Date::FromYmd(today.Year(), 12, 31)};
  }
  return std::nullopt;
}

base::Timestamp LocalInstant(base::Date day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = day.Year() - 1900;
  tm.tm_mon = static_cast<int>(day.Month()) - 1;
  tm.tm_mday = static_cast<int>(day.Day());
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // whatever the zone's rule says for that day
  // mktime reads the fields as local time.
  return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::from_time_t(mktime(&tm)));
}

SummaryPeriod getDatesForRange(const QString& range, base::Timestamp now) {
  const std::optional<DayRange> days = RangeDays(range, base::LocalDate(now));
  if (!days) return {now, now};
  if (range == QStringLiteral("Hoy")) return {LocalInstant(days->first), LocalInstant(days->last, 23, 59, 59)};
  return {LocalInstant(days->first), LocalInstant(days->last)};
}

}  // namespace sorlen::ui
