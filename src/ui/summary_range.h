#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "base/clock.h"
#include "base/date.h"

namespace sorlen::ui {

// The periods of the financial summary, in the order the range select offers them.
extern const QStringList kDateRangeOptions;
inline constexpr const char* kCustomRange = "Personalizado";

// First and last calendar day of a named period around `today`; nothing for a name that is
// no calendar period ("Personalizado" and any unknown text).
struct DayRange {
  base::Date first;
  base::Date last;
};
std::optional<DayRange> RangeDays(const QString& range, base::Date today);

// An instant of a local calendar day: the service turns it back into the same day.
base::Timestamp LocalInstant(base::Date day, int hour = 0, int minute = 0, int second = 0);

// The instants the summary asks for: the period's first day at 00:00 and its last day at
// 00:00 ("Hoy" ends at 23:59:59); any other name gives `now` twice.
struct SummaryPeriod {
  base::Timestamp start;
  base::Timestamp end;
};
SummaryPeriod getDatesForRange(const QString& range, base::Timestamp now);

}  // namespace sorlen::ui
