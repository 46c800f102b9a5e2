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

double WidthOf(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

// Advance (pango units) of text[0, i) for every byte offset i, read off the glyphs of a
// one-line layout: each glyph counts at the byte where its cluster starts. Empty when the
// layout took more than one line.
std::vector<int> PrefixAdvances(PangoLayout* layout, std::size_t length) {
  if (pango_layout_get_line_count(layout) != 1) return {};
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  if (static_cast<std::size_t>(line->length) != length) return {};
  std::vector<int> prefix(length + 1, 0);
  for (GSList* run = line->runs; run != nullptr; run = run->next) {
    const auto* item = static_cast<const PangoGlyphItem*>(run->data);
    for (int g = 0; g < item->glyphs->num_glyphs; ++g) {
      const auto byte = static_cast<std::size_t>(item->item->offset + item->glyphs->log_clusters[g]);
      prefix[byte + 1] += item->glyphs->glyphs[g].geometry.width;
    }
  }
  for (std::size_t i = 1; i <= length; ++i) prefix[i] += prefix[i - 1];
  return prefix;
}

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
  scratch_.reset(pango_layout_new(context_.get()));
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
  if (auto found = known.texts.find(text); found != known.texts.end()) return found->second;
  PangoLayoutPtr layout(pango_layout_new(context_.get()));
  pango_layout_set_font_description(layout.get(), known.font.get());
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  const double width = WidthOf(layout.get());
  return known.texts.emplace(std::string(text), ShapedText{std::move(layout), width}).first->second;
}

std::vector<std::string> TextShaper::Wrap(const Face& face, std::string_view text, double max_width) {
  const ShapedText& whole = Shape(face, text);
  const std::vector<int> prefix = PrefixAdvances(whole.layout.get(), text.size());
  // A piece shaped alone can differ from its share of the whole by the kerning across its
  // ends, a small part of an em: a piece that close to the limit is shaped alone, so every
  // line is decided as if each candidate had been measured on its own.
  const double doubtful = face.size * kMmPerPoint;
  const FaceTexts& known = TextsOf(face);
  return BreakAtBlanks(text, max_width, [&](std::size_t begin, std::size_t end) {
    if (begin == 0 && end == text.size()) return whole.width;
    if (!prefix.empty()) {
      const double share = static_cast<double>(prefix[end] - prefix[begin]) / PANGO_SCALE;
      if (std::abs(share - max_width) > doubtful) return share;
    }
    return MeasureAlone(known, text.substr(begin, end - begin));
  });
}

double TextShaper::MeasureAlone(const FaceTexts& face, std::string_view text) {
  pango_layout_set_font_description(scratch_.get(), face.font.get());
  pango_layout_set_text(scratch_.get(), text.data(), static_cast<int>(text.size()));
  return WidthOf(scratch_.get());
}

void TextShaper::Trim() {
  for (FaceTexts& face : faces_) {
    if (face.texts.size() > kMaxShapedPerFace) face.texts.clear();
  }
}

}  // namespace sorlen::infrastructure::pdf
