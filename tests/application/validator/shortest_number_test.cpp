/*
 * Checks the text ShortestNumber gives for a double, including signed zero, NaN and the
 * infinities.
 */
#include "application/validator/shortest_number.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorlen::application::validator {
namespace {

TEST(ShortestNumberTest, PrintsTheShortestForm) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    const char* want;
  };
  // Plain digits give way to an exponent between 100000 and 1e6 at the top and between 0.0001 and
  // 0.00001 at the bottom. No digits are dropped: 1234567 becomes 1.234567e+06. Exponents have at
  // least two digits.
  const Case cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {1.005, "1.005"},
      {-2.25, "-2.25"},
      {100, "100"},
      {100000, "100000"},
      {123456.5, "123456.5"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {1e21, "1e+21"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {2.5e-7, "2.5e-07"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {kInf, "+Inf"},
      {-kInf, "-Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortestNumber(c.value), c.want) << c.want;
}

}  // namespace
}  // namespace sorlen::application::validator
