#pragma once

#include <cairo.h>

#include <string>
#include <string_view>

#include "infrastructure/pdf/box.h"
#include "infrastructure/pdf/cairo_handles.h"
#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// Sets texts with pango on a cairo context whose user units are millimetres.
class TextPainter {
 public:
  TextPainter(cairo_t* cr, Font default_font);

  // Lines past the cell are drawn too: a row keeps its height whatever its texts need.
  void Draw(const Text& text, const Box& cell);

 private:
  double Measure(std::string_view text);

  cairo_t* cr_;
  Font default_font_;
  std::string family_;
  PangoContextPtr context_;
  PangoLayoutPtr layout_;
};

}  // namespace sorlen::infrastructure::pdf
