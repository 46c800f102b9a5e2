#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <string>
#include <vector>

#include "infrastructure/pdf/cairo_handles.h"

namespace sorlen::infrastructure::pdf {

// One text shaped in one font, drawn at a cairo context's current point. A text of one
// font and direction without control characters, which is nearly every text, is shaped
// straight into one run of glyphs, skipping the line breaking and attribute handling of
// pango's paragraph layout; any other keeps the layout, whose first line is drawn. Either
// way the glyphs and their places are the layout's.
class ShapedText {
 public:
  // `text` must be valid UTF-8.
  ShapedText(PangoContext* context, const PangoFontDescription* font, std::string text);
  ShapedText(const ShapedText&) = delete;
  ShapedText& operator=(const ShapedText&) = delete;

  const std::string& Text() const { return text_; }

  // Millimetres, as pango measures the whole text.
  double Width() const { return width_; }

  // The first line, starting at the current point on its baseline.
  void Show(cairo_t* cr) const;

  // The advance in pango units of Text()[0, i) for every byte offset i, each glyph counted
  // at the byte where its cluster starts. Empty when the text takes more than one line.
  std::vector<int> PrefixAdvances() const;

 private:
  std::string text_;
  GlyphItemPtr run_;
  PangoLayoutPtr layout_;  // only when the text is not one plain run
  double width_ = 0;
};

}  // namespace sorlen::infrastructure::pdf
