/*
 * Checks how monthly budget figures are stretched to a period and put in order. BudgetFactor turns
 * the start and end into a multiplier; ApplyBudgetPeriod changes the given vector in place,
 * recomputing budget, percentage, remainder and over-budget flag from it and sorting the result.
 * No database is involved, and all periods are counted from one fixed start.
 */
#include "application/service/budget_period.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iomanip>
#include <string>
#include <vector>

namespace sorlen::application::service {
namespace {

using namespace std::chrono_literals;

const base::Timestamp kStart = std::chrono::sys_days{std::chrono::year{2026} / 1 / 1};

// The text must be a valid decimal, because the parse result is dereferenced directly.
base::Decimal Dec(const char* text) { return *base::Decimal::Parse(text); }

domain::BudgetStatus Status(const char* name, const char* budget, const char* spent) {
  domain::BudgetStatus status;
  status.CategoryName = name;
  status.BudgetAmount = Dec(budget);
  status.SpentAmount = Dec(spent);
  // What the repository computed for the month: the period's figures must replace it.
  status.PercentageUsed = -1;
  status.Remaining = Dec("-999");
  // Cases that expect false would fail if this value were left over.
  status.IsOverBudget = true;
  return status;
}

// Up to 32 days the factor stays 1, so months of any length keep their budget. Beyond that it is
// the length in days divided by 30: 45 days give 1.5. The limit makes a jump, from 1 at 32 days to
// about 1.068 an hour later.
TEST(BudgetPeriodTest, FactorKeepsTheMonthlyBudgetUpTo32DaysAndScalesLongerPeriods) {
  struct Case {
    const char* what;
    base::Timestamp end;
    const char* want;
  };
  const Case cases[] = {
      {"one day, 00:00:00 to 23:59:59", kStart + 24h - 1s, "1"},
      {"a month", kStart + 30 * 24h, "1"},
      {"exactly 32 days", kStart + 32 * 24h, "1"},
      {"32 days and one hour", kStart + 32 * 24h + 1h, "1.0680555555555555"},
      {"33 days: 1.1 through the double's shortest text", kStart + 33 * 24h, "1.1"},
      {"45 days", kStart + 45 * 24h, "1.5"},
      {"60 days", kStart + 60 * 24h, "2"},
      {"end before start", kStart - 90 * 24h, "1"},
  };
  // Compares text, so the digits must match exactly: "2" and not "2.0".
  for (const auto& c : cases) EXPECT_EQ(BudgetFactor(kStart, c.end).ToString(), c.want) << c.what;
}

TEST(BudgetPeriodTest, RecomputesEveryFigureForThePeriod) {
  struct Case {
    const char* what;
    base::Timestamp end;
    domain::BudgetStatus status;
    const char* budget;
    double percentage;
    const char* remaining;
    bool over;
  };
  // Over budget means strictly more than the scaled budget. For 45 days, 80 becomes 120, so 120
  // spent is 100 % with nothing left and not over. A zero budget gives 0 % instead of a division
  // by zero, yet any spending still counts as over.
  const Case cases[] = {
      {"nothing spent", kStart + 30 * 24h, Status("a", "150", "0"), "150", 0, "150", false},
      {"spent equals budget: 100 %, not over", kStart + 30 * 24h, Status("a", "250.50", "250.50"), "250.5", 100,
       "0", false},
      {"one cent over", kStart + 30 * 24h, Status("a", "250.50", "250.51"), "250.5", 1.0000399201596806 * 100,
       "-0.01", true},
      // 200 / 300 to 16 places ends in ...67; dividing the doubles would give 66.66666666666666.
      {"two thirds rounds its last place half away from zero", kStart + 30 * 24h, Status("a", "300", "200"), "300",
       0.6666666666666667 * 100, "100", false},
      {"one seventh", kStart + 30 * 24h, Status("a", "700", "100"), "700", 0.1428571428571429 * 100, "600", false},
      {"60 days double the budget", kStart + 60 * 24h, Status("a", "100", "100"), "200", 50, "100", false},
      {"33 days scale by exactly 1.1", kStart + 33 * 24h, Status("a", "100", "55"), "110", 50, "55", false},
      {"spent equals the scaled budget", kStart + 45 * 24h, Status("a", "80", "120"), "120", 100, "0", false},
      {"zero budget", kStart + 30 * 24h, Status("a", "0", "5"), "0", 0, "-5", true},
  };
  for (const auto& c : cases) {
    std::vector<domain::BudgetStatus> statuses{c.status};
    ApplyBudgetPeriod(statuses, kStart, c.end);
    ASSERT_EQ(statuses.size(), 1u) << c.what;
    const auto& got = statuses.front();
    EXPECT_EQ(got.BudgetAmount, Dec(c.budget)) << c.what << ": " << got.BudgetAmount.ToString();
    EXPECT_EQ(got.SpentAmount, c.status.SpentAmount) << c.what;
    // Compares doubles exactly, so the expected values repeat the calculation: a ratio rounded to
    // 16 places, then times 100. The 17 digits printed on failure are enough to tell any two
    // doubles apart.
    EXPECT_EQ(got.PercentageUsed, c.percentage) << c.what << ": " << std::setprecision(17) << got.PercentageUsed;
    EXPECT_EQ(got.Remaining, Dec(c.remaining)) << c.what << ": " << got.Remaining.ToString();
    EXPECT_EQ(got.IsOverBudget, c.over) << c.what;
  }
}

TEST(BudgetPeriodTest, SortsHighestPercentageFirst) {
  // The percentages go in as 50, 0, 130 and 99.99, and 30 days leave the budgets unscaled, so the
  // order of the names shows the sort alone.
  std::vector<domain::BudgetStatus> statuses{Status("mitad", "100", "50"), Status("nada", "100", "0"),
                                             Status("excedido", "100", "130"), Status("casi", "100", "99.99")};
  ApplyBudgetPeriod(statuses, kStart, kStart + 30 * 24h);
  std::vector<std::string> names;
  for (const auto& s : statuses) names.push_back(s.CategoryName);
  EXPECT_EQ(names, (std::vector<std::string>{"excedido", "casi", "mitad", "nada"}));
}

}  // namespace
}  // namespace sorlen::application::service
