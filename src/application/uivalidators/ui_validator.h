#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "domain/amount_columns.h"

namespace sorlen::application::uivalidators {

inline constexpr std::string_view kRequiredMessage = "el campo no puede estar vacío";
inline constexpr std::string_view kIntMessage = "el campo debe ser un número entero válido";
inline constexpr std::string_view kFloatMessage = "el campo debe ser un número decimal válido";
inline constexpr std::string_view kDateMessage = "el campo debe ser una fecha válida en formato DD/MM/YYYY";
// "el campo debe tener al menos 3 caracteres" for min 3.
std::string MinLengthMessage(int min);

// The checks of one form field, run in the order they were added; the first one that
// fails gives the field's message. Texts are UTF-8. A form hands Validate to its field,
// so a validator belongs to one field only.
class UIValidator {
 public:
  // The text, trimmed of Unicode white space, is not empty.
  void Required();
  // The text as typed, not trimmed, has at least min code points.
  void MinLength(int min);
  // The whole text is a signed 64-bit integer: optional sign, ASCII digits only.
  void IsInt();
  // The whole text is a finite double written with "." as the point.
  void IsFloat();
  // As IsFloat, for an amount that is stored in `column`: the value must also fit it. Fails
  // with IsFloat's message, so the field reads as it does for any other bad number.
  void IsAmount(domain::NumericColumn column = domain::kMoneyColumn);
  // The whole text is an existing day written DD/MM/YYYY.
  void IsDate();

  // The message of the first failing check (kind InvalidInput), later checks unrun;
  // success when every check passes or there is none.
  base::Status Validate(std::string_view text) const;

 private:
  struct Check {
    std::function<bool(std::string_view)> passes;
    std::string message;
  };

  void Add(std::function<bool(std::string_view)> passes, std::string message);

  std::vector<Check> checks_;
};

// A validator without checks, which accepts every text.
UIValidator NewValidator();

}  // namespace sorlen::application::uivalidators
