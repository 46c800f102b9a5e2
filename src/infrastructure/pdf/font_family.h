#pragma once

#include <string>
#include <string_view>

namespace sorlen::infrastructure::pdf {

// The installed family that stands for a requested one. Documents ask for the classic core
// fonts ("arial", "helvetica"...); their metric-compatible Liberation faces are what the
// machine has, and naming them directly keeps the choice out of fontconfig's hands.
std::string ResolveFontFamily(std::string_view family);

}  // namespace sorlen::infrastructure::pdf
