/*
 * Compares two calendar days strictly, so equal days give false.
 */
#include "application/validator/calendar_day.h"

namespace sorlen::application::validator {

bool IsDateAfter(CalendarDay d, CalendarDay after_date) { return d.day > after_date.day; }

}  // namespace sorlen::application::validator
