/*
 * Does decimal arithmetic on an integer of unlimited size paired with a count of places after the
 * point. Addition and comparison first bring both operands to the larger scale, while
 * multiplication just adds the scales. Division and rounding share one helper that settles halves.
 * Conversion to and from double goes through text, so the parser and the formatter decide what
 * those conversions yield.
 */
#include "base/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace sorlen::base {

namespace {

using Int = Decimal::Int;

// A negative exponent would give 1, so callers pick the branch first and pass a difference that is
// not negative.
Int Pow10(int exponent) {
  Int result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

// Integer division rounding a half away from zero.
Int DivideRounded(const Int& numerator, const Int& denominator) {
  // Working on magnitudes makes the remainder test the same on both sides of zero: -25 / 10 gives
  // q = 2, r = 5, then 3, and the sign makes it -3. The denominator must not be zero; Div checks
  // this and Round passes a power of ten.
  Int n = Int(abs(numerator));
  Int d = Int(abs(denominator));
  Int q = n / d;
  Int r = n % d;
  if (r * 2 >= d) q += 1;
  const bool negative = (numerator < 0) != (denominator < 0);
  return negative ? Int(-q) : q;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Decimal Decimal::FromInt(std::int64_t value) { return Decimal(Int(value), 0); }

std::optional<Decimal> Decimal::Parse(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  int scale = 0;
  bool any_digit = false;
  while (i < text.size() && IsDigit(text[i])) {
    digits += text[i++];
    any_digit = true;
  }
  // Digits on both sides of the point go into one string and scale counts those after it: "12.50"
  // becomes 1250 with scale 2. One digit on either side is enough, so "5." and ".5" are accepted.
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      digits += text[i++];
      ++scale;
      any_digit = true;
    }
  }
  if (!any_digit) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    int exponent = 0;
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    // from_chars reads a minus sign but refuses a plus, so the plus is skipped here.
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, exponent);
    // The limit keeps a short text from demanding an enormous power of ten. Finite doubles lie
    // well within it, so FromDouble's texts pass.
    if (ec != std::errc() || ptr != end || exponent > 400 || exponent < -400) return std::nullopt;
    i = text.size();
    scale -= exponent;
  }
  if (i != text.size()) return std::nullopt;
  // cpp_int reads a leading zero as octal: strip them.
  const auto first = digits.find_first_not_of('0');
  Int coefficient(first == std::string::npos ? std::string("0") : digits.substr(first));
  // A negative scale is folded into the coefficient, because the class keeps scale at zero or
  // above. "1.5e3" arrives as 15 with scale 1 - 3 = -2 and becomes 1500 with scale 0.
  if (scale < 0) {
    coefficient *= Pow10(-scale);
    scale = 0;
  }
  if (negative) coefficient = -coefficient;
  return Decimal(std::move(coefficient), scale);
}

std::optional<Decimal> Decimal::FromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::nullopt;
  return Parse(std::string_view(buffer, ptr - buffer));
}

double Decimal::ToDouble() const {
  const std::string text = ToString();
  double value = 0;
  // from_chars ignores the locale, so the point is read as a point whatever the user's settings.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

int Decimal::Sign() const { return coefficient_ > 0 ? 1 : (coefficient_ < 0 ? -1 : 0); }

Decimal Decimal::Rescaled(int scale) const {
  // A smaller scale would need digits dropped, so the value is returned unchanged; only Round may
  // lose digits.
  if (scale <= scale_) return *this;
  return Decimal(coefficient_ * Pow10(scale - scale_), scale);
}

Decimal Decimal::operator+(const Decimal& other) const {
  const int scale = std::max(scale_, other.scale_);
  return Decimal(Rescaled(scale).coefficient_ + other.Rescaled(scale).coefficient_, scale);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + (-other); }

Decimal Decimal::operator*(const Decimal& other) const {
  return Decimal(coefficient_ * other.coefficient_, scale_ + other.scale_);
}

Decimal Decimal::operator-() const { return Decimal(-coefficient_, scale_); }

Decimal Decimal::Abs() const { return Decimal(Int(abs(coefficient_)), scale_); }

std::optional<Decimal> Decimal::Div(const Decimal& divisor, int places) const {
  if (divisor.coefficient_ == 0) return std::nullopt;
  // (a/10^sa) / (b/10^sb) = (a * 10^(sb + places - sa)) / b, in units of 10^-places.
  Int numerator = coefficient_;
  Int denominator = divisor.coefficient_;
  // Scaling before the single division means the result is rounded just once. 1 / 3 to 2 places
  // has shift 2 and computes 100 / 3 = 33, which is 0.33. 1.2345 / 1 to 2 places has shift -2 and
  // computes 12345 / 100 = 123, which is 1.23.
  const int shift = divisor.scale_ + places - scale_;
  if (shift >= 0) {
    numerator *= Pow10(shift);
  } else {
    denominator *= Pow10(-shift);
  }
  return Decimal(DivideRounded(numerator, denominator), places);
}

Decimal Decimal::Round(int places) const {
  // With enough places this only pads with zeros. Otherwise 1.005 to 2 places computes 1005 / 10,
  // whose half goes up to 101, so 1.01. Places must not be negative, since it becomes the scale of
  // the result.
  if (places >= scale_) return Rescaled(places);
  return Decimal(DivideRounded(coefficient_, Pow10(scale_ - places)), places);
}

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
  // Aligned coefficients compare by value, so 1.5 and 1.50 are equal although stored differently.
  const int scale = std::max(scale_, other.scale_);
  const Int a = Rescaled(scale).coefficient_;
  const Int b = other.Rescaled(scale).coefficient_;
  if (a < b) return std::strong_ordering::less;
  if (a > b) return std::strong_ordering::greater;
  return std::strong_ordering::equal;
}

std::string Decimal::ToFixed(int places) const {
  const Decimal rounded = Round(std::max(places, 0));
  std::string digits = Int(abs(rounded.coefficient_)).str();
  if (places > 0) {
    // Pads so that at least one digit stands before the point: 0.05 has the digits "5", which
    // become "005" and then "0.05".
    if (static_cast<int>(digits.size()) <= places) digits.insert(0, places + 1 - digits.size(), '0');
    digits.insert(digits.size() - places, ".");
  }
  // The sign comes from the rounded value, so -0.004 to 2 places reads "0.00" and not "-0.00".
  return rounded.coefficient_ < 0 ? "-" + digits : digits;
}

std::string Decimal::ToString() const {
  Int coefficient = coefficient_;
  int scale = scale_;
  // Stopping at scale 0 keeps the zeros of whole numbers: 12.50 shrinks to 125 with scale 1, but
  // 100 stays 100. ToFixed then gets the exact scale and rounds nothing.
  while (scale > 0 && coefficient % 10 == 0) {
    coefficient /= 10;
    --scale;
  }
  return Decimal(coefficient, scale).ToFixed(scale);
}

}  // namespace sorlen::base
