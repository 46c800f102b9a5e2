/*
 * Collects the checks of a form field as pairs of predicate and message, which the rule methods
 * append through Add and Validate runs in order.
 */
#include "application/uivalidators/ui_validator.h"

#include <utility>

#include "application/uivalidators/number_text.h"
#include "base/date.h"
#include "base/utf8.h"

namespace sorlen::application::uivalidators {

std::string MinLengthMessage(int min) {
  return "el campo debe tener al menos " + std::to_string(min) + " caracteres";
}

void UIValidator::Required() {
  Add([](std::string_view text) { return !base::TrimUnicodeSpace(text).empty(); }, std::string(kRequiredMessage));
}

void UIValidator::MinLength(int min) {
  // Counts code points, not bytes: "ñu" is three bytes in UTF-8 but counts 2, so it fails a min of
  // 3. The comparison is by value, so a negative min passes any text.
  Add([min](std::string_view text) { return std::cmp_greater_equal(base::CountCodePoints(text), min); },
      MinLengthMessage(min));
}

// An empty text fails this check, as it does IsFloat and IsAmount, so a field that may stay blank
// cannot carry it.
void UIValidator::IsInt() { Add(IsIntegerText, std::string(kIntMessage)); }

void UIValidator::IsFloat() { Add(IsFloatText, std::string(kFloatMessage)); }

void UIValidator::IsAmount(domain::NumericColumn column) {
  Add([column](std::string_view text) { return ParseAmountText(text, column).has_value(); },
      std::string(kFloatMessage));
}

void UIValidator::IsDate() {
  Add([](std::string_view text) { return base::Date::ParseLatin(text).has_value(); }, std::string(kDateMessage));
}

base::Status UIValidator::Validate(std::string_view text) const {
  for (const Check& check : checks_) {
    if (!check.passes(text)) return base::Fail(check.message, base::ErrorKind::InvalidInput);
  }
  return {};
}

void UIValidator::Add(std::function<bool(std::string_view)> passes, std::string message) {
  checks_.push_back({std::move(passes), std::move(message)});
}

UIValidator NewValidator() { return UIValidator(); }

}  // namespace sorlen::application::uivalidators
