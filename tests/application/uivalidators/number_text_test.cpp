/*
 * Checks which typed texts count as numbers and what value they give, through tables of text and
 * expected outcome that each test walks in a loop. The float checks settle syntax and double
 * range, the integer checks add a 64-bit limit, and the amount checks add the limits of a database
 * column. A failed row prints its text, so the row can be found in its table. One test switches
 * the process-wide locale and relies on a guard object to put it back before later tests run.
 */
#include "application/uivalidators/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

namespace sorlen::application::uivalidators {
namespace {

// Shared by three tests, and `want` changes sense between them: true means accepted for the float
// and integer checks, but too large to store for `IsUnstorableNumber`.
struct Case {
  std::string_view text;
  bool want;
};

TEST(IsFloatTextTest, ReadsWholeDecimalAndHexadecimalNumbers) {
  // The range counts as well as the syntax: 1.7976931348623157e308, the largest double, passes and
  // 1e309 does not. A sign goes before the 0x prefix, so "-0X1.8P1" passes and "0x-1p3" fails.
  const Case kCases[] = {
      {"0", true},
      {"+1.5", true},
      {"-.5", true},
      {"-0", true},
      {"1E3", true},
      {"1e+3", true},
      {"2.5e-3", true},
      {"007.50", true},
      {"1.7976931348623157e308", true},
      {"-1.7976931348623157e308", true},
      {"0x1p3", true},
      {"-0X1.8P1", true},
      {"0x.8p1", true},
      {"1e309", false},
      {"-1e400", false},
      {"0x1p99999", false},
      {".", false},
      {"e3", false},
      {"1e", false},
      {"1e+", false},
      {"1.2.3", false},
      {"+", false},
      {"-", false},
      {"++1", false},
      {"+-1", false},
      {"--1", false},
      {"0x", false},
      {"0x-1p3", false},
      {"0x+1p3", false},
      {"0xp3", false},
      {"1_000.5", false},
      {"1 000", false},
      {"12.50\n", false},
      {"\t12.50", false},
      {"$12.50", false},
      {"12.50%", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsFloatText(c.text), c.want) << c.text;
}

TEST(IsFloatTextTest, RefusesNotANumberAndInfinities) {
  // The last two entries catch a reader that strips 0x and hands the rest to a library parser,
  // which would take the names.
  for (const std::string_view text : {"NaN", "nan", "NAN", "-nan", "+NaN", "nan(1)", "inf", "INF", "+inf", "-inf",
                                      "Infinity", "-Infinity", "infinity", "iNfInItY", "0xinf", "0xnan"}) {
    EXPECT_FALSE(IsFloatText(text)) << text;
  }
}

TEST(ParseFloatTextTest, GivesTheValueOfAnAcceptedText) {
  struct ValueCase {
    std::string_view text;
    std::optional<double> want;
  };
  // Empty braces mean no value. The hexadecimal row -0x1.8p1 is -(1.5 × 2) = -3, and 0X10 needs no
  // exponent to give 16. The expected values are exact in binary, so plain equality holds.
  const ValueCase kCases[] = {
      {"0.5", 0.5},       {"+12.25", 12.25}, {"-3", -3.0},          {".5", 0.5},   {"5.", 5.0},
      {"1e3", 1000.0},    {"-0x1.8p1", -3.0}, {"0X10", 16.0},       {"12,5", {}},  {"", {}},
      {"-", {}},          {"--1", {}},       {"NaN", {}},          {"-inf", {}},  {"1e400", {}},
      {" 1", {}},
  };
  for (const auto& c : kCases) EXPECT_EQ(ParseFloatText(c.text), c.want) << c.text;
}

// Restores the C locale even when a check fails.
class ScopedLocale {
 public:
  // `setlocale` returns null and leaves the locale unchanged when the name is not installed.
  explicit ScopedLocale(const char* name) : set_(std::setlocale(LC_ALL, name) != nullptr) {}
  ~ScopedLocale() { std::setlocale(LC_ALL, "C"); }
  // A copy's destructor would reset the locale while the original is still in use.
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool IsSet() const { return set_; }

 private:
  bool set_;
};

TEST(IsFloatTextTest, IgnoresTheProcessLocale) {
  // Ecuador writes a decimal comma; the forms still take only the point.
  const ScopedLocale locale("es_EC.UTF-8");
  if (!locale.IsSet()) GTEST_SKIP() << "locale es_EC.UTF-8 is not installed";
  EXPECT_TRUE(IsFloatText("12.50"));
  EXPECT_FALSE(IsFloatText("12,50"));
  EXPECT_TRUE(IsIntegerText("1000"));
  EXPECT_FALSE(IsIntegerText("1.000"));
}

TEST(IsIntegerTextTest, TakesOnlySignAndAsciiDigits) {
  // Limits apply to the value, not the length: 23 digits that amount to -1 pass, while 2^63 fails.
  // 2^64 would wrap to 0 in an unchecked 64-bit sum.
  const Case kCases[] = {
      {"1", true},
      {"+0", true},
      {"-00000000000000000000001", true},
      {"+9223372036854775807", true},
      {"+9223372036854775808", false},
      {"18446744073709551616", false},
      {"1-", false},
      {"1+1", false},
      {"١", false},
      {"12\n", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsIntegerText(c.text), c.want) << c.text;
}

TEST(ParseAmountTextTest, TakesOnlyAmountsTheirColumnCanStore) {
  struct AmountCase {
    std::string_view text;
    domain::NumericColumn column;
    std::optional<std::string_view> want;  // the exact value; none: refused
  };
  // The limit applies after rounding to the column's scale, yet the result keeps its digits:
  // 9999999999999.994 would round to .99, fits, and comes back unrounded. Hexadecimal is refused
  // here, though `IsFloatText` takes it.
  const AmountCase kCases[] = {
      {"12.50", domain::kMoneyColumn, "12.5"},
      {"-3", domain::kMoneyColumn, "-3"},
      {"1e3", domain::kMoneyColumn, "1000"},
      {"9999999999999.99", domain::kMoneyColumn, "9999999999999.99"},
      {"9999999999999.994", domain::kMoneyColumn, "9999999999999.994"},
      {"9999999999999.995", domain::kMoneyColumn, std::nullopt},  // rounds to 10^13
      {"10000000000000", domain::kMoneyColumn, std::nullopt},
      {"-1e13", domain::kMoneyColumn, std::nullopt},
      {"1e20", domain::kMoneyColumn, std::nullopt},
      {"1e308", domain::kMoneyColumn, std::nullopt},
      {"1e309", domain::kMoneyColumn, std::nullopt},
      {"inf", domain::kMoneyColumn, std::nullopt},
      {"nan", domain::kMoneyColumn, std::nullopt},
      {"0x1p3", domain::kMoneyColumn, std::nullopt},
      {"12,50", domain::kMoneyColumn, std::nullopt},
      {"", domain::kMoneyColumn, std::nullopt},
      {"999999999.999999", domain::kLineColumn, "999999999.999999"},
      {"1000000000", domain::kLineColumn, std::nullopt},
  };
  for (const auto& c : kCases) {
    const auto got = ParseAmountText(c.text, c.column);
    // Stops at a mismatch, so the dereference of `want` below cannot meet an empty optional.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->ToString(), *c.want) << c.text;
    }
  }
}

TEST(IsUnstorableNumberTest, OnlyNumbersTheColumnCannotHold) {
  // True needs a well-formed decimal that is too big, such as .5e14 = 5 × 10^13. Malformed text,
  // infinities and hexadecimal give false, however large.
  const Case kCases[] = {
      {"1e309", true}, {"1e500", true}, {"-1e20", true}, {"10000000000000", true}, {".5e14", true},
      {"12.50", false}, {"0", false},   {"abc", false},  {"", false},            {"inf", false},
      {"nan", false},  {"12,50", false}, {"0x1p80", false}, {"1e", false},        {"--1e20", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsUnstorableNumber(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace sorlen::application::uivalidators
