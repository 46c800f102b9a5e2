#pragma once

#include <cairo.h>

#include <string_view>

#include "base/error.h"
#include "infrastructure/pdf/box.h"

namespace sorlen::infrastructure::pdf {

// Draws the bars of a Code 128 symbol of `value` (UTF-8, Latin-1 letters at most) stretched
// over `box`, in black. An empty value draws nothing.
base::Status DrawCode128(cairo_t* cr, std::string_view value, const Box& box);

}  // namespace sorlen::infrastructure::pdf
