#pragma once

#include <cairo.h>

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "infrastructure/pdf/cairo_handles.h"
#include "infrastructure/pdf/row.h"

namespace sorlen::infrastructure::pdf {

// A face of the document's family at a size in points.
struct Face {
  double size = 10;
  FontStyle style = FontStyle::Regular;
  bool operator==(const Face&) const = default;
};

// A text laid out on one pango layout, ready to be drawn.
struct ShapedText {
  PangoLayoutPtr layout;
  double width = 0;  // millimetres
};

// Shapes texts with pango, once per face and text: the texts a document repeats (amounts,
// dates, the footer of every page) are shaped a single time and drawn from that shaping.
// User units are millimetres. One shaper belongs to one thread.
class TextShaper {
 public:
  TextShaper(cairo_t* cr, std::string_view family);

  // The reference stays valid until the next Trim.
  const ShapedText& Shape(const Face& face, std::string_view text);

  // The lines `text` is drawn as within `max_width`, as BreakAtBlanks splits it.
  std::vector<std::string> Wrap(const Face& face, std::string_view text, double max_width);

  // Forgets the shaped texts once there are many, so a long document's one-off texts do not
  // pile up in memory.
  void Trim();

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  struct FaceTexts {
    Face face;
    FontPtr font;
    std::unordered_map<std::string, ShapedText, TextHash, std::equal_to<>> texts;
  };

  FaceTexts& TextsOf(const Face& face);
  double MeasureAlone(const FaceTexts& face, std::string_view text);

  std::string family_;
  PangoContextPtr context_;
  PangoLayoutPtr scratch_;  // pieces measured once, never drawn
  std::list<FaceTexts> faces_;  // a list keeps each face's texts in place as faces are added
};

}  // namespace sorlen::infrastructure::pdf
