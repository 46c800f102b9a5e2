/*
 * Checks decimal arithmetic whose results must be exact to the last digit, with rounding only
 * where a number of places is given. Values come in through Parse or FromDouble, both of which
 * return nothing for unusable input, and go out as text through ToString or ToFixed.
 */
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace sorlen::base {
namespace {

// Short form for literals that are known to parse. The result is dereferenced without a check, so
// a refused text must not be passed.
Decimal D(const char* text) { return *Decimal::Parse(text); }

TEST(DecimalTest, RoundsHalfAwayFromZero) {
  struct Case {
    const char* value;
    int places;
    const char* want;
  };
  // Ties move away from zero on both sides. ToFixed pads to the places asked for, so 12 gives
  // 12.00, and -0.001 loses its sign once it rounds to zero.
  const Case cases[] = {
      {"0.125", 2, "0.13"},  {"-0.125", 2, "-0.13"}, {"2.675", 2, "2.68"}, {"1.005", 2, "1.01"},
      {"0.124", 2, "0.12"},  {"-0.5", 0, "-1"},      {"0.5", 0, "1"},      {"19.999", 2, "20.00"},
      {"12", 2, "12.00"},    {"-0.001", 2, "0.00"},  {"0", 2, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(D(c.value).ToFixed(c.places), c.want) << c.value;
}

TEST(DecimalTest, FromDoubleTakesShortestText) {
  struct Case {
    double value;
    const char* want;
  };
  // The double nearest to 1.005 lies slightly below it, so its exact binary value would round to
  // 1.00. Going through the shortest text that identifies the double keeps 1.005, which then
  // rounds to 1.01.
  const Case cases[] = {{1.005, "1.005"}, {0.1, "0.1"}, {2.675, "2.675"}, {10.005, "10.005"}, {-3.5, "-3.5"}, {1e21, "1000000000000000000000"}};
  for (const auto& c : cases) EXPECT_EQ(Decimal::FromDouble(c.value)->ToString(), c.want) << c.value;
  EXPECT_EQ(Decimal::FromDouble(1.005)->ToFixed(2), "1.01");
  EXPECT_FALSE(Decimal::FromDouble(std::nan("")).has_value());
  EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::infinity()).has_value());
}

TEST(DecimalTest, DivisionToPlaces) {
  EXPECT_EQ(D("1").Div(D("3"), 16)->ToString(), "0.3333333333333333");
  EXPECT_EQ(D("2").Div(D("3"), 2)->ToFixed(2), "0.67");
  EXPECT_EQ(D("-2").Div(D("3"), 2)->ToFixed(2), "-0.67");
  // The places are an upper limit: four are allowed, but ToString prints 0.75 without trailing
  // zeros.
  EXPECT_EQ(D("150").Div(D("200"), 4)->ToString(), "0.75");
  EXPECT_FALSE(D("1").Div(D("0"), 2).has_value());
}

TEST(DecimalTest, ArithmeticIsExact) {
  EXPECT_EQ((D("0.1") + D("0.2")).ToString(), "0.3");
  EXPECT_EQ((D("10") - D("10.01")).ToString(), "-0.01");
  EXPECT_EQ((D("1.5") * D("-0.25")).ToString(), "-0.375");
  EXPECT_EQ(D("1.50"), D("1.5"));
  EXPECT_LT(D("-1"), D("0.001"));
  EXPECT_EQ(D("-0.00").Sign(), 0);
}

TEST(DecimalTest, ParseIsStrictAndIgnoresLocale) {
  const char* refused[] = {"", " 1", "1 ", "12,50", "nan", "inf", "1.2.3", "+", ".", "1e", "abc", "١٢"};
  for (const char* text : refused) EXPECT_FALSE(Decimal::Parse(text).has_value()) << text;
  EXPECT_EQ(D("1e-3").ToString(), "0.001");
  EXPECT_EQ(D("-.5").ToString(), "-0.5");
  EXPECT_EQ(D("2.").ToString(), "2");

  // A locale with a decimal comma must change nothing.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the string that the pointer
  // refers to.
  std::string saved = previous != nullptr ? previous : "C";
  // Either locale will do. On a machine with neither, the block is skipped and the test still
  // passes.
  if (std::setlocale(LC_NUMERIC, "es_EC.UTF-8") != nullptr || std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    EXPECT_EQ(D("12.5").ToFixed(2), "12.50");
    EXPECT_DOUBLE_EQ(D("12.5").ToDouble(), 12.5);
    EXPECT_EQ(Decimal::FromDouble(0.25)->ToString(), "0.25");
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(DecimalTest, ToDoubleRoundTrips) {
  EXPECT_DOUBLE_EQ(D("1.005").ToDouble(), 1.005);
  EXPECT_DOUBLE_EQ(D("-1234567.89").ToDouble(), -1234567.89);
}

}  // namespace
}  // namespace sorlen::base
