#pragma once

#include <cairo.h>

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "infrastructure/pdf/cairo_handles.h"
#include "infrastructure/pdf/row.h"
#include "infrastructure/pdf/shaped_text.h"

namespace sorlen::infrastructure::pdf {

// A face of the document's family at a size in points.
struct Face {
  double size = 10;
  FontStyle style = FontStyle::Regular;
  bool operator==(const Face&) const = default;
};

// Shapes texts with pango, once per face and text: the texts a document repeats (amounts,
// dates, the footer of every page) are shaped a single time and drawn from that shaping.
// User units are millimetres. One shaper belongs to one thread.
class TextShaper {
 public:
  TextShaper(cairo_t* cr, std::string_view family);

  // `text` must be valid UTF-8. The reference stays valid until the next Trim.
  const ShapedText& Shape(const Face& face, std::string_view text);

  // The lines `text` is drawn as within `max_width`, as BreakAtBlanks splits it.
  std::vector<std::string> Wrap(const Face& face, std::string_view text, double max_width);

  // Forgets the shaped texts once there are many, so a long document's one-off texts do not
  // pile up in memory.
  void Trim();

 private:
  struct FaceTexts {
    Face face;
    FontPtr font;
    // Keyed by each shaped text's own copy of its text.
    std::unordered_map<std::string_view, std::unique_ptr<ShapedText>> texts;
  };

  FaceTexts& TextsOf(const Face& face);

  std::string family_;
  PangoContextPtr context_;
  std::list<FaceTexts> faces_;  // a list keeps each face's texts in place as faces are added
};

}  // namespace sorlen::infrastructure::pdf
