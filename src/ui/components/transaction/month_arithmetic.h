#pragma once

#include <QString>
#include <string>

#include "base/date.h"

namespace sorlen::ui::components::transaction {

// The frequency choices of the expense dialogs, in the order they are offered.
inline constexpr const char* kMonthlyChoice = "Mensual";
inline constexpr const char* kWeeklyChoice = "Semanal";

// The rule interval of a frequency choice: "WEEKLY" for "Semanal", "MONTHLY" for any other.
std::string IntervalOfChoice(const QString& choice);

// The first run of a rule made from an expense dated `date`: 7 days later for "Semanal", else
// the same day one calendar month later, a day that month lacks carried into the next one
// (31/01/2025 gives 03/03/2025), never cut back to the month's last day.
base::Date FirstRunAfter(base::Date date, const QString& choice);

}  // namespace sorlen::ui::components::transaction
