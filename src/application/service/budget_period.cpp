#include "application/service/budget_period.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace sorlen::application::service {

namespace {

// Whole hours plus the rest as a fraction, so a long period loses no precision before the
// division.
double PeriodDays(base::Timestamp start, base::Timestamp end) {
  const auto length = end - start;
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(length);
  const auto rest = length - hours;
  return (static_cast<double>(hours.count()) + static_cast<double>(rest.count()) / 3.6e9) / 24;
}

}  // namespace

base::Decimal BudgetFactor(base::Timestamp start, base::Timestamp end) {
  const double days = PeriodDays(start, end);
  if (!(days > 32)) return base::Decimal::FromInt(1);
  // A difference of two instants is finite, and so is its share of 30 days.
  return *base::Decimal::FromDouble(days / 30);
}

void ApplyBudgetPeriod(std::vector<domain::BudgetStatus>& statuses, base::Timestamp start, base::Timestamp end) {
  const base::Decimal factor = BudgetFactor(start, end);
  for (domain::BudgetStatus& status : statuses) {
    status.BudgetAmount = status.BudgetAmount * factor;
    const auto share = status.SpentAmount.Div(status.BudgetAmount, 16);
    status.PercentageUsed = share ? share->ToDouble() * 100 : 0;
    status.Remaining = status.BudgetAmount - status.SpentAmount;
    status.IsOverBudget = status.SpentAmount > status.BudgetAmount;
  }
  std::ranges::sort(statuses, std::ranges::greater{}, &domain::BudgetStatus::PercentageUsed);
}

}  // namespace sorlen::application::service
