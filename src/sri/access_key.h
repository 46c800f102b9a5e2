#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/date.h"
#include "base/error.h"

namespace sorlen::sri {

// The 49-digit key under which the tax authority knows a receipt: the issue date
// (ddmmyyyy), receipt type, RUC, environment, establishment, emission point,
// sequential, numeric code, emission type "1" and a modulus-11 check digit.
// The parts are joined exactly as given: callers supply the widths (nine-digit
// sequential, eight-digit numeric code). The emission type always goes in as "1".
std::string GenerateAccessKey(base::Date date, std::string_view codDoc, std::string_view ruc, int environment,
                              int emissionType, std::string_view establishment, std::string_view emissionPoint,
                              std::string_view sequential, std::string_view numericCode);

// Refuses a RUC that is not 13 digits ending in "001", the form of an issuer's RUC.
base::Status CheckIssuerRuc(std::string_view ruc);

// Refuses the parts of a new key that would not make the 49 digits of a real receipt: an
// issuer RUC as above, establishment and emission point of 3 digits, a date whose year has
// four digits. The errors are the user's to read.
base::Status CheckKeySeries(base::Date date, std::string_view ruc, std::string_view establishment,
                            std::string_view emissionPoint);

// Refuses a sequential that is not 9 digits from 000000001 to 999999999.
base::Status CheckSequential(std::string_view sequential);

// The authority's modulus-11 check digit: weights 2..7 from the last character
// backwards, a non-digit counting as 0; 11 gives 0 and 10 gives 1.
int ComputeMod11(std::string_view digits);

// A fresh numeric code for a new key: uniform over 0..99999999 from the operating
// system's secure random source, as eight digits.
base::Result<std::string> NewNumericCode();

// The fixed-position fields of a stored key, read back as text.
struct AccessKeyParts {
  std::string DateDigits;  // ddmmyyyy
  std::string CodDoc;
  std::string Ruc;
  std::string Environment;
  std::string Establishment;
  std::string EmissionPoint;
  std::string Sequential;
  std::string NumericCode;

  // The issue date the key was built with; nothing when the digits are no calendar day.
  std::optional<base::Date> IssueDate() const;
};

// Nothing unless the key has exactly 49 characters.
std::optional<AccessKeyParts> SplitAccessKey(std::string_view key);

}  // namespace sorlen::sri
