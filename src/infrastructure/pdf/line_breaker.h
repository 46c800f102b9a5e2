#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sorlen::infrastructure::pdf {

// Width in millimetres of the piece [begin, end) of the text being broken, as it would be
// drawn on a line of its own.
using MeasureSpan = std::function<double(std::size_t begin, std::size_t end)>;

// Splits a text into the lines it is drawn as: at line feeds, and at blanks where a line
// would be wider than `max_width`. The blanks at a wrap are dropped; other blanks stay as
// written. A word wider than a whole line stands alone on its line and overflows.
std::vector<std::string> BreakAtBlanks(std::string_view text, double max_width, const MeasureSpan& measure);

}  // namespace sorlen::infrastructure::pdf
