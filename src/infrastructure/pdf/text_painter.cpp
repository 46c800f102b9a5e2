#include "infrastructure/pdf/text_painter.h"

#include <pango/pangocairo.h>

#include <memory>

#include "infrastructure/pdf/font_family.h"
#include "infrastructure/pdf/line_breaker.h"

namespace sorlen::infrastructure::pdf {

namespace {

// Invalid UTF-8 would make pango complain and drop the text; draw replacement marks instead.
std::string ValidUtf8(const std::string& text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
  std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())),
                                                   &g_free);
  return valid.get();
}

}  // namespace

TextPainter::TextPainter(cairo_t* cr, Font default_font)
    : cr_(cr),
      default_font_(std::move(default_font)),
      family_(ResolveFontFamily(default_font_.family)),
      context_(pango_cairo_create_context(cr)) {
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
  layout_.reset(pango_layout_new(context_.get()));
}

void TextPainter::Draw(const Text& text, const Box& cell) {
  if (text.value.empty()) return;
  const TextProps& p = text.props;
  const double height = p.size.value_or(default_font_.size) * kMmPerPoint;
  const FontStyle style = p.style.value_or(default_font_.style);

  FontPtr font(pango_font_description_new());
  pango_font_description_set_family(font.get(), family_.c_str());
  pango_font_description_set_weight(font.get(), style == FontStyle::Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font.get(), style == FontStyle::Italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(font.get(), height * PANGO_SCALE);
  pango_layout_set_font_description(layout_.get(), font.get());

  const Color color = p.color.value_or(default_font_.color);
  cairo_set_source_rgb(cr_, color.red / 255.0, color.green / 255.0, color.blue / 255.0);

  const double space = cell.width - p.left - p.right;
  const auto lines = BreakAtBlanks(ValidUtf8(text.value), space, [this](std::string_view s) { return Measure(s); });
  double baseline = cell.y + p.top + height;
  for (const std::string& line : lines) {
    const double width = Measure(line);
    double x = cell.x + p.left;
    if (p.align == Align::Center) x += (space - width) / 2;
    if (p.align == Align::Right) x += space - width;
    cairo_move_to(cr_, x, baseline);
    pango_cairo_show_layout_line(cr_, pango_layout_get_line_readonly(layout_.get(), 0));
    baseline += height;
  }
}

double TextPainter::Measure(std::string_view text) {
  pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout_.get(), nullptr, &logical);
  return static_cast<double>(logical.width) / PANGO_SCALE;
}

}  // namespace sorlen::infrastructure::pdf
