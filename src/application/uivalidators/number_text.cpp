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

std::optional<base::Decimal> ParseAmountText(std::string_view text, domain::NumericColumn column) {
  if (!IsFloatText(text)) return std::nullopt;
  auto value = base::Decimal::Parse(text);
  if (!value || !domain::FitsColumn(*value, column)) return std::nullopt;
  return value;
}

bool IsUnstorableNumber(std::string_view text, domain::NumericColumn column) {
  std::string_view rest = text;
  if (!rest.empty() && IsSign(rest.front())) rest.remove_prefix(1);
  // from_chars would also read "inf", "nan" and a second sign, which are no decimal numbers.
  if (rest.empty() || !(IsAsciiDigit(rest.front()) || rest.front() == '.')) return false;
  double value = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  const bool written_as_number =
      end == rest.data() + rest.size() && (ec == std::errc() || ec == std::errc::result_out_of_range);
  return written_as_number && !ParseAmountText(text, column);
}

std::optional<base::Decimal> ParsePositiveAmountText(std::string_view text) {
  auto value = ParseAmountText(text);
  if (!value || value->Round(domain::kMoneyColumn.scale).Sign() <= 0) return std::nullopt;
  return value;
}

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
