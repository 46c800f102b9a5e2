#pragma once

#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorlen::base {

// An exact decimal number: coefficient x 10^-scale. Arithmetic is exact; division
// and rounding take a number of places and round a half away from zero.
// Text in and out is always in the C form ("-12.50"), whatever the user's locale.
class Decimal {
 public:
  using Int = boost::multiprecision::cpp_int;

  Decimal() = default;
  static Decimal FromInt(std::int64_t value);
  // Strict: an optional sign, digits, an optional point with digits, an optional exponent
  // ("1e-3"). Blanks, commas, "nan" and "inf" are refused.
  static std::optional<Decimal> Parse(std::string_view text);
  // Through the double's shortest round-trip text, so 1.005 becomes exactly 1.005.
  // NaN and infinities have no decimal value.
  static std::optional<Decimal> FromDouble(double value);

  double ToDouble() const;
  bool IsZero() const { return coefficient_ == 0; }
  int Sign() const;

  Decimal operator+(const Decimal& other) const;
  Decimal operator-(const Decimal& other) const;
  Decimal operator*(const Decimal& other) const;
  Decimal operator-() const;
  Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
  Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
  Decimal Abs() const;

  // this / divisor rounded to `places` decimals (half away from zero); nothing for a zero divisor.
  std::optional<Decimal> Div(const Decimal& divisor, int places) const;
  Decimal Round(int places) const;

  std::strong_ordering operator<=>(const Decimal& other) const;
  bool operator==(const Decimal& other) const { return (*this <=> other) == 0; }

  // Fixed-point text with exactly `places` decimals, rounded half away from zero.
  std::string ToFixed(int places) const;
  // Shortest exact text without trailing zeros ("12.5", "3", "-0.001").
  std::string ToString() const;

 private:
  Decimal(Int coefficient, int scale) : coefficient_(std::move(coefficient)), scale_(scale) {}
  Decimal Rescaled(int scale) const;  // only to a larger scale
  Int coefficient_ = 0;
  int scale_ = 0;  // digits after the point, never negative
};

}  // namespace sorlen::base
