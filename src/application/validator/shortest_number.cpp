/*
 * Formats the value in scientific form first, reads the exponent back from that text and uses it
 * to choose the final notation.
 */
#include "application/validator/shortest_number.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace sorlen::application::validator {

std::string ShortestNumber(double value) {
  // These two have no exponent to parse, so they must leave first.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char scientific[64];
  const auto sci = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
  const std::string_view text(scientific, static_cast<std::size_t>(sci.ptr - scientific));
  // The exponent is written as "e+06" or "e-05"; from_chars takes no leading '+'.
  std::string_view digits = text.substr(text.find('e') + 1);
  if (digits.front() == '+') digits.remove_prefix(1);
  int exponent = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
  // 100000 gives "1e+05", exponent 5, and goes on to plain "100000"; 1000000 gives exponent 6 and
  // stays "1e+06". This also keeps the plain form short enough for its buffer.
  if (exponent < -4 || exponent >= 6) return std::string(text);
  char fixed[64];
  const auto fix = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed);
  return std::string(fixed, fix.ptr);
}

}  // namespace sorlen::application::validator
