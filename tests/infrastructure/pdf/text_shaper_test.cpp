#include "infrastructure/pdf/text_shaper.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "infrastructure/pdf/cairo_handles.h"
#include "infrastructure/pdf/document_config.h"
#include "infrastructure/pdf/line_breaker.h"

namespace sorlen::infrastructure::pdf {
namespace {

cairo_status_t Discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// A shaper on a PDF page in millimetres, as documents draw.
class TextShaperTest : public ::testing::Test {
 protected:
  TextShaperTest()
      : surface_(cairo_pdf_surface_create_for_stream(&Discard, nullptr, kPageWidthMm / kMmPerPoint,
                                                     kPageHeightMm / kMmPerPoint)),
        cr_(Scaled(surface_.get())),
        shaper_(cr_.get(), "Liberation Sans") {}

  static CairoPtr Scaled(cairo_surface_t* surface) {
    CairoPtr cr(cairo_create(surface));
    cairo_scale(cr.get(), 1 / kMmPerPoint, 1 / kMmPerPoint);
    return cr;
  }

  // Every piece shaped on its own: how the lines must come out.
  std::vector<std::string> WrapMeasuringEachPiece(const Face& face, const std::string& text, double max_width) {
    return BreakAtBlanks(text, max_width, [&](std::size_t begin, std::size_t end) {
      return shaper_.Shape(face, text.substr(begin, end - begin)).Width();
    });
  }

  SurfacePtr surface_;
  CairoPtr cr_;
  TextShaper shaper_;
};

TEST_F(TextShaperTest, RepeatedTextsAreShapedOnce) {
  const Face face{7, FontStyle::Bold};
  const ShapedText& first = shaper_.Shape(face, "17.00");
  EXPECT_EQ(&shaper_.Shape(face, "17.00"), &first);
  EXPECT_NE(&shaper_.Shape({7, FontStyle::Regular}, "17.00"), &first);
  EXPECT_NE(&shaper_.Shape({8, FontStyle::Bold}, "17.00"), &first);
  EXPECT_GT(first.Width(), 0);
  EXPECT_GT(shaper_.Shape({8, FontStyle::Bold}, "17.00").Width(), first.Width());
}

// Lines are decided on widths read off one shaping of the whole text; they must come out
// as if every candidate line had been shaped alone, even at a limit that falls exactly
// on a candidate's own width, where the kerning against the blank that follows it counts.
TEST_F(TextShaperTest, WrapsAsIfEveryCandidateLineWereMeasuredAlone) {
  const std::vector<std::string> kTexts = {
      "Martillo de uña 16 oz, mango de fibra de vidrio (lote 12)",
      "AV. WA TA To Yo Ty LT AT AY F, P. V. W. Y. L' 'A LY r, y. f. \"A\"",
      "  RESUMEN DE   MOVIMIENTOS   ",
      "Ñandú ¿qué? ¡sí! 001-002-000000123 guiones-sin-blancos fin",
      "Supercalifragilisticoespialidoso y corto",
      "línea uno\nlínea dos que es bastante más larga que la primera",
      "retorno\rde carro y más texto después del separador",
  };
  const std::vector<Face> kFaces = {{7, FontStyle::Regular}, {8, FontStyle::Bold}, {10, FontStyle::Italic}};
  int checked = 0;
  for (const Face& face : kFaces) {
    for (const std::string& text : kTexts) {
      // Limits on both sides of every candidate line's own width.
      for (std::size_t blank = text.find(' '); blank != std::string::npos; blank = text.find(' ', blank + 1)) {
        const double width = shaper_.Shape(face, text.substr(0, blank)).Width();
        for (const double limit : {width, width - 1e-9, width + 1e-9}) {
          EXPECT_EQ(shaper_.Wrap(face, text, limit), WrapMeasuringEachPiece(face, text, limit))
              << '"' << text << "\" at " << face.size << " pt in " << limit << " mm";
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 400);
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
