#pragma once

#include <string>

namespace sorlen::application::validator {

// A double in its shortest round-trip digits, as the messages print a minimum: plain
// decimals for exponents from -4 to 5 ("0", "0.5", "-0", "100000"), otherwise with an
// exponent of at least two digits ("1e+06", "1e-05"); "NaN", "+Inf" and "-Inf".
// Never depends on the locale.
std::string ShortestNumber(double value);

}  // namespace sorlen::application::validator
