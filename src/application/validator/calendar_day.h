#pragma once

#include "base/clock.h"
#include "base/date.h"

namespace sorlen::application::validator {

// The calendar day that a date check compares. A business date is its own day; an
// instant gives the day of its local time, so late evening in Ecuador is still today.
// Both convert implicitly, so callers pass whichever they hold.
struct CalendarDay {
  CalendarDay(base::Date date) : day(date) {}
  CalendarDay(base::Timestamp instant) : day(base::LocalDate(instant)) {}
  base::Date day;
};

// True when the calendar day of `d` is later than that of `after_date`; the time of
// day never counts. The expense dialogs refuse future dates with it.
bool IsDateAfter(CalendarDay d, CalendarDay after_date);

}  // namespace sorlen::application::validator
