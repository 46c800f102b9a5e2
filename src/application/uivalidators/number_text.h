#pragma once

#include <optional>
#include <string_view>

#include "base/decimal.h"
#include "domain/amount_columns.h"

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

// The exact value of an amount typed for a column: a number as IsFloatText reads it, but not
// in the hexadecimal form (no way to type money), whose value, rounded as the column rounds
// it, fits the column. Nothing for any other text: "1e309" or "1e20" are never stored as 0.
std::optional<base::Decimal> ParseAmountText(std::string_view text,
                                             domain::NumericColumn column = domain::kMoneyColumn);
// A text written as a decimal number (a sign, digits with "." as the point, an exponent) that
// its column cannot store, however large: where any other text counts as 0, such a number
// must be refused, not stored as 0.
bool IsUnstorableNumber(std::string_view text, domain::NumericColumn column = domain::kMoneyColumn);
// An amount of money that ParseAmountText takes and that is above zero once rounded to the
// cent: what an expense or a recurring rule may carry.
std::optional<base::Decimal> ParsePositiveAmountText(std::string_view text);

}  // namespace sorlen::application::uivalidators
