#include "application/uivalidators/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace sorlen::application::uivalidators {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSign(char c) { return c == '+' || c == '-'; }

}  // namespace

bool IsIntegerText(std::string_view text) {
  const std::string_view digits = !text.empty() && IsSign(text.front()) ? text.substr(1) : text;
  if (digits.empty() || !std::ranges::all_of(digits, IsAsciiDigit)) return false;
  // from_chars reads a "-" but no "+"; the range check is all that is left for it.
  const std::string_view number = text.front() == '-' ? text : digits;
  std::int64_t value = 0;
  return std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc();
}

bool IsFloatText(std::string_view text) { return ParseFloatText(text).has_value(); }

std::optional<double> ParseFloatText(std::string_view text) {
  // The sign and the "0x" prefix are taken here: from_chars accepts neither "+" nor the
  // prefix, and would read a second sign after them.
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest.front() == '-';
  if (!rest.empty() && IsSign(rest.front())) rest.remove_prefix(1);
  auto format = std::chars_format::general;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    format = std::chars_format::hex;
    rest.remove_prefix(2);
  }
  if (rest.empty() || IsSign(rest.front())) return std::nullopt;
  double value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value, format);
  if (ec != std::errc() || end != rest.data() + rest.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace sorlen::application::uivalidators
