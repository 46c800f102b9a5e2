#pragma once

#include <cairo.h>

#include "infrastructure/pdf/box.h"
#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/row.h"
#include "infrastructure/pdf/text_shaper.h"

namespace sorlen::infrastructure::pdf {

// Sets texts with pango on a cairo context whose user units are millimetres.
class TextPainter {
 public:
  TextPainter(cairo_t* cr, Font default_font);

  // Lines past the cell are drawn too: a row keeps its height whatever its texts need.
  void Draw(const Text& text, const Box& cell);

 private:
  cairo_t* cr_;
  Font default_font_;
  TextShaper shaper_;
};

}  // namespace sorlen::infrastructure::pdf
