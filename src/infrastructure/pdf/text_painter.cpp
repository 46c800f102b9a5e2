/*
 * Places a text in a cell by working out its font, colour and first baseline, then drawing one
 * line or several. TextShaper does the measuring and wrapping, and the same shaped lines are then
 * shown through cairo.
 */
#include "infrastructure/pdf/text_painter.h"

#include <glib.h>

#include <memory>
#include <string>

#include "infrastructure/pdf/font_family.h"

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

// The shaper reads the family from the member, not from the moved parameter, which relies on
// default_font_ being declared before shaper_.
TextPainter::TextPainter(cairo_t* cr, Font default_font)
    : cr_(cr), default_font_(std::move(default_font)), shaper_(cr, ResolveFontFamily(default_font_.family)) {}

void TextPainter::Draw(const Text& text, const Box& cell) {
  if (text.value.empty()) return;
  // Trimming comes before any shaping, because it would invalidate the reference held in `whole`
  // below.
  shaper_.Trim();
  const TextProps& p = text.props;
  const Face face{p.size.value_or(default_font_.size), p.style.value_or(default_font_.style)};
  const double height = face.size * kMmPerPoint;

  const Color color = p.color.value_or(default_font_.color);
  cairo_set_source_rgb(cr_, color.red / 255.0, color.green / 255.0, color.blue / 255.0);

  const double space = cell.width - p.left - p.right;
  // A cell at 50 mm with a top offset of 2 mm and a font 4 mm high has its first baseline at 56
  // mm.
  double baseline = cell.y + p.top + height;
  // Each call moves the baseline down one font height, so lines must be drawn in order.
  const auto draw = [&](const ShapedText& line) {
    double x = cell.x + p.left;
    if (p.align == Align::Center) x += (space - line.Width()) / 2;
    if (p.align == Align::Right) x += space - line.Width();
    cairo_move_to(cr_, x, baseline);
    line.Show(cr_);
    baseline += height;
  };

  const std::string value = ValidUtf8(text.value);
  // Nearly every text is one line that fits: it is drawn from the shaping that measured it.
  const ShapedText& whole = shaper_.Shape(face, value);
  if (whole.Width() <= space && value.find('\n') == std::string::npos) {
    draw(whole);
    return;
  }
  for (const std::string& line : shaper_.Wrap(face, value, space)) draw(shaper_.Shape(face, line));
}

}  // namespace sorlen::infrastructure::pdf
