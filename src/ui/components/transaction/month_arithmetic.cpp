/*
 * Turns the frequency picked in an expense dialog into a rule's interval and first run; both
 * compare the exact weekly label, so empty text counts as monthly.
 */
#include "ui/components/transaction/month_arithmetic.h"

namespace sorlen::ui::components::transaction {

std::string IntervalOfChoice(const QString& choice) {
  return choice == QString::fromUtf8(kWeeklyChoice) ? "WEEKLY" : "MONTHLY";
}

base::Date FirstRunAfter(base::Date date, const QString& choice) {
  return choice == QString::fromUtf8(kWeeklyChoice) ? date.AddDays(7) : date.AddMonths(1);
}

}  // namespace sorlen::ui::components::transaction
