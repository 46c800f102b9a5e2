/*
 * Draws one list of texts on a PDF page in two ways, through a plain pango layout and through
 * ShapedText, and demands equal widths and identical bytes. Page owns the whole drawing setup and
 * hands each text to a callback, so the two runs can differ only in what the callback does. The
 * prefix test goes through the same setup but draws nothing and ignores the page.
 */
#include "infrastructure/pdf/shaped_text.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <functional>
#include <string>
#include <vector>

#include "infrastructure/pdf/cairo_handles.h"
#include "infrastructure/pdf/document_config.h"

namespace sorlen::infrastructure::pdf {
namespace {

// Plain texts take the direct road, the others pango's layout; both must come out as the
// layout draws them.
const std::vector<std::string> kTexts = {
    "Martillo de uña 16 oz",
    "AV. WA TA To Yo Ty LT",
    "  RESUMEN DE   MOVIMIENTOS  ",
    "fi fl ffi office",
    "nbsp\u00a0entre y soft\u00adhyphen",
    "e\u0301 combinado y A\u0300\u0301",
    "tab\taquí",
    "retorno\rde carro",
    "línea\u2028separada",
    "\u0645\u0631\u062d\u0628\u0627 \u0628\u0643\u0645",
    "árabe \u0645\u0631\u062d\u0628\u0627 mezclado",
    "CJK \u4e2d\u6587 y emoji 😀",
    "",
};

// Cairo may deliver the stream in many pieces, so each call appends to the string passed as
// closure.
cairo_status_t Append(void* bytes, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(bytes)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

using Show = std::function<double(cairo_t*, PangoContext*, const PangoFontDescription*, const std::string&)>;

// A page with every text drawn by `show`, which returns the width it measured, as the PDF
// stream without its creation date.
std::string Page(const Show& show, std::vector<double>& widths) {
  // Declared before the surface so that it is destroyed after it: cairo writes into this string
  // for as long as the surface lives.
  std::string bytes;
  SurfacePtr surface(cairo_pdf_surface_create_for_stream(&Append, &bytes, kPageWidthMm / kMmPerPoint,
                                                         kPageHeightMm / kMmPerPoint));
  // The two pages are made at different moments; a date taken from the clock could make equal
  // drawings differ.
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "2025-01-01T00:00:00Z");
  CairoPtr cr(cairo_create(surface.get()));
  // The surface is sized in points; this scale lets positions and font sizes below be given in
  // millimetres.
  cairo_scale(cr.get(), 1 / kMmPerPoint, 1 / kMmPerPoint);
  PangoContextPtr context(pango_cairo_create_context(cr.get()));
  // With rounding on, advances would snap to whole units, which is far too coarse when a unit is a
  // millimetre.
  pango_context_set_round_glyph_positions(context.get(), FALSE);
  pango_context_set_language(context.get(), pango_language_from_string("es"));
  FontPtr font(pango_font_description_from_string("Liberation Sans Bold"));
  pango_font_description_set_absolute_size(font.get(), 7 * kMmPerPoint * PANGO_SCALE);
  double baseline = 10;
  for (const std::string& text : kTexts) {
    cairo_move_to(cr.get(), 10, baseline);
    widths.push_back(show(cr.get(), context.get(), font.get(), text));
    baseline += 5;
  }
  // Finishing writes the rest of the PDF, so it has to happen before the string is returned.
  cairo_surface_finish(surface.get());
  return bytes;
}

TEST(ShapedTextTest, MeasuresAndDrawsAsPangosLayout) {
  std::vector<double> layout_widths;
  const std::string by_layout = Page(
      [](cairo_t* cr, PangoContext* context, const PangoFontDescription* font, const std::string& text) {
        PangoLayoutPtr layout(pango_layout_new(context));
        pango_layout_set_font_description(layout.get(), font);
        pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
        pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout.get(), 0));
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        return static_cast<double>(logical.width) / PANGO_SCALE;
      },
      layout_widths);
  std::vector<double> shaped_widths;
  const std::string by_shaped_text = Page(
      [](cairo_t* cr, PangoContext* context, const PangoFontDescription* font, const std::string& text) {
        const ShapedText shaped(context, font, text);
        shaped.Show(cr);
        return shaped.Width();
      },
      shaped_widths);

  EXPECT_EQ(shaped_widths, layout_widths);
  // Compared inside EXPECT_TRUE so that a failure prints the short message instead of two binary
  // streams.
  EXPECT_TRUE(by_shaped_text == by_layout) << "the two pages differ";
}

TEST(ShapedTextTest, PrefixAdvancesAddUpToTheWidthOfOneLine) {
  std::vector<double> unused;
  Page(
      [](cairo_t*, PangoContext* context, const PangoFontDescription* font, const std::string& text) {
        const ShapedText shaped(context, font, text);
        const std::vector<int> prefix = shaped.PrefixAdvances();
        const bool several_lines = text.find_first_of("\r") != std::string::npos ||
                                   text.find("\u2028") != std::string::npos;
        if (several_lines) {
          EXPECT_TRUE(prefix.empty()) << text;
        } else {
          // One entry per byte boundary, counted in UTF-8 bytes and not characters; the empty text
          // has a single entry.
          EXPECT_EQ(prefix.size(), text.size() + 1) << text;
          EXPECT_DOUBLE_EQ(static_cast<double>(prefix.back()) / PANGO_SCALE, shaped.Width()) << text;
        }
        return 0.0;
      },
      unused);
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
