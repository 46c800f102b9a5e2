#include "infrastructure/pdf/shaped_text.h"

#include <pango/pangocairo.h>

#include <string_view>

namespace sorlen::infrastructure::pdf {

namespace {

// Characters that pango's layout treats on its own (tabs, line and paragraph separators
// and other control characters): a text holding one is left to the layout.
bool NeedsLayout(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    const std::string_view rest = text.substr(i);
    // U+0080 to U+009F, the next-line character among them.
    if (byte == 0xC2 && rest.size() > 1 && static_cast<unsigned char>(rest[1]) < 0xA0) return true;
    if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) return true;
  }
  return false;
}

// The text as the single run of glyphs a layout would make of it, or nothing when it takes
// a layout: several fonts or directions, or the characters above.
GlyphItemPtr ShapeOneRun(PangoContext* context, const PangoFontDescription* font, const std::string& text) {
  if (text.empty() || NeedsLayout(text)) return nullptr;
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_desc_new(font));
  const int length = static_cast<int>(text.size());
  GList* items = pango_itemize(context, text.data(), 0, length, attrs, nullptr);
  pango_attr_list_unref(attrs);
  GlyphItemPtr run;
  if (items != nullptr && items->next == nullptr) {
    run.reset(g_slice_new0(PangoGlyphItem));
    run->item = static_cast<PangoItem*>(items->data);
    run->glyphs = pango_glyph_string_new();
    const PangoShapeFlags flags =
        pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    pango_shape_with_flags(text.data(), length, text.data(), length, &run->item->analysis, run->glyphs, flags);
    items->data = nullptr;  // the run owns it now
  }
  for (GList* left = items; left != nullptr; left = left->next) {
    if (left->data != nullptr) pango_item_free(static_cast<PangoItem*>(left->data));
  }
  g_list_free(items);
  return run;
}

void AddAdvances(const PangoGlyphItem& run, std::vector<int>& advances) {
  for (int g = 0; g < run.glyphs->num_glyphs; ++g) {
    const auto byte = static_cast<std::size_t>(run.item->offset + run.glyphs->log_clusters[g]);
    advances[byte + 1] += run.glyphs->glyphs[g].geometry.width;
  }
}

}  // namespace

ShapedText::ShapedText(PangoContext* context, const PangoFontDescription* font, std::string text)
    : text_(std::move(text)), run_(ShapeOneRun(context, font, text_)) {
  if (run_) {
    width_ = static_cast<double>(pango_glyph_string_get_width(run_->glyphs)) / PANGO_SCALE;
    return;
  }
  layout_.reset(pango_layout_new(context));
  pango_layout_set_font_description(layout_.get(), font);
  pango_layout_set_text(layout_.get(), text_.data(), static_cast<int>(text_.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  width_ = static_cast<double>(logical.width) / PANGO_SCALE;
}

void ShapedText::Show(cairo_t* cr) const {
  if (run_) {
    pango_cairo_show_glyph_item(cr, text_.c_str(), run_.get());
  } else {
    pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout_.get(), 0));
  }
}

std::vector<int> ShapedText::PrefixAdvances() const {
  std::vector<int> prefix(text_.size() + 1, 0);
  if (run_) {
    AddAdvances(*run_, prefix);
  } else {
    if (pango_layout_get_line_count(layout_.get()) != 1) return {};
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout_.get(), 0);
    for (GSList* run = line->runs; run != nullptr; run = run->next) {
      AddAdvances(*static_cast<const PangoGlyphItem*>(run->data), prefix);
    }
  }
  for (std::size_t i = 1; i < prefix.size(); ++i) prefix[i] += prefix[i - 1];
  return prefix;
}

}  // namespace sorlen::infrastructure::pdf
