#pragma once

#include <string_view>

namespace sorlen::infrastructure::security {

// Whether two secrets are equal, in a time that depends on neither their content nor on
// where they differ, nor on the expected secret's length.
bool SecretsEqual(std::string_view given, std::string_view expected);

}  // namespace sorlen::infrastructure::security
