#include "infrastructure/pdf/text_shaper.h"

#include <pango/pangocairo.h>

#include <cmath>

#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/line_breaker.h"

namespace sorlen::infrastructure::pdf {

namespace {

// Enough for every distinct text of a long invoice; a report's one-off amounts and numbers
// are shaped again after a clear, which costs less than keeping tens of thousands.
constexpr std::size_t kMaxShapedPerFace = 2048;

}  // namespace

TextShaper::TextShaper(cairo_t* cr, std::string_view family)
    : family_(family), context_(pango_cairo_create_context(cr)) {
  // Unhinted metrics and unrounded positions: widths in millimetres must not snap to
  // whole device units, or alignment and wrapping would drift.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context_.get(), options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context_.get(), FALSE);
  // The same fonts whatever language the process's locale names.
  pango_context_set_language(context_.get(), pango_language_from_string("es"));
}

TextShaper::FaceTexts& TextShaper::TextsOf(const Face& face) {
  for (FaceTexts& known : faces_) {
    if (known.face == face) return known;
  }
  FontPtr font(pango_font_description_new());
  pango_font_description_set_family(font.get(), family_.c_str());
  pango_font_description_set_weight(font.get(),
                                    face.style == FontStyle::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(),
                                   face.style == FontStyle::Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(font.get(), face.size * kMmPerPoint * PANGO_SCALE);
  return faces_.emplace_back(FaceTexts{face, std::move(font), {}});
}

const ShapedText& TextShaper::Shape(const Face& face, std::string_view text) {
  FaceTexts& known = TextsOf(face);
  if (auto found = known.texts.find(text); found != known.texts.end()) return *found->second;
  auto shaped = std::make_unique<ShapedText>(context_.get(), known.font.get(), std::string(text));
  const std::string_view key = shaped->Text();
  return *known.texts.emplace(key, std::move(shaped)).first->second;
}

std::vector<std::string> TextShaper::Wrap(const Face& face, std::string_view text, double max_width) {
  const ShapedText& whole = Shape(face, text);
  const std::vector<int> prefix = whole.PrefixAdvances();
  // A piece shaped alone can differ from its share of the whole by the kerning across its
  // ends, a small part of an em: a piece that close to the limit is shaped alone, so every
  // line is decided as if each candidate had been measured on its own.
  const double doubtful = face.size * kMmPerPoint;
  const PangoFontDescription* font = TextsOf(face).font.get();
  return BreakAtBlanks(text, max_width, [&](std::size_t begin, std::size_t end) {
    if (begin == 0 && end == text.size()) return whole.Width();
    if (!prefix.empty()) {
      const double share = static_cast<double>(prefix[end] - prefix[begin]) / PANGO_SCALE;
      if (std::abs(share - max_width) > doubtful) return share;
    }
    return ShapedText(context_.get(), font, std::string(text.substr(begin, end - begin))).Width();
  });
}

void TextShaper::Trim() {
  for (FaceTexts& face : faces_) {
    if (face.texts.size() > kMaxShapedPerFace) face.texts.clear();
  }
}

}  // namespace sorlen::infrastructure::pdf
