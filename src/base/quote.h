#pragma once

#include <string>
#include <string_view>

namespace sorlen::base {

// The text in double quotes with escapes, as error texts quote names and paths (%q):
// quotation marks and backslashes are escaped, control characters and bytes that are not
// UTF-8 are written as escapes, and other characters stay as they are.
std::string Quote(std::string_view text);

}  // namespace sorlen::base
