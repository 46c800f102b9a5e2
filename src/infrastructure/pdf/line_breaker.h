#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorlen::infrastructure::pdf {

// Width of a piece of text in millimetres, as it would be drawn.
using MeasureText = std::function<double(std::string_view)>;

// Splits a text into the lines it is drawn as: at line feeds, and at blanks where a line
// would be wider than `max_width`. The blanks at a wrap are dropped; other blanks stay as
// written. A word wider than a whole line stands alone on its line and overflows.
std::vector<std::string> BreakAtBlanks(std::string_view text, double max_width, const MeasureText& measure);

}  // namespace sorlen::infrastructure::pdf
