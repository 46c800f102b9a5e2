#pragma once

#include <string>
#include <string_view>

namespace sorlen::application::helpers {

// A free text as one line for a label that shortens it: every run of blanks, tabs, line
// feeds, carriage returns and form feeds becomes one blank, then white space (Unicode
// definition) is trimmed from both ends.
std::string PrepareForTruncation(std::string_view text);

}  // namespace sorlen::application::helpers
