#pragma once

#include <optional>
#include <string_view>

namespace sorlen::application::uivalidators {

// The whole text is an optional "+" or "-" and ASCII digits whose value fits a signed
// 64-bit integer.
bool IsIntegerText(std::string_view text);

// The whole text reads as a finite double: an optional sign, then a decimal number with
// "." as the point and an optional exponent, or the hexadecimal form ("0x1.8p3"). Not-a-number,
// infinities and values beyond the range of a double are refused. Never depends on the locale.
bool IsFloatText(std::string_view text);
// The value of a text that IsFloatText accepts; nothing for any other text.
std::optional<double> ParseFloatText(std::string_view text);

}  // namespace sorlen::application::uivalidators
