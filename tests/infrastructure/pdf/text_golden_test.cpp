/*
 * Lays out a dense document, saves it as a PDF, reads each word back with its box and compares the
 * list with a recorded one. Both sides use the same tab-separated form: Line writes it, and the
 * test parses recorded and fresh lines alike. In update mode the record is rewritten first and
 * then read back, so such a run compares the output with itself.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "infrastructure/pdf/document.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::pdf {
namespace {

namespace fs = std::filesystem;
using pdftest::PageWords;
using pdftest::Word;

// Every word of a dense document against where it was recorded to land, so a change in
// how texts are measured, wrapped or drawn shows up as a moved word. A deliberate change
// of the output rewrites the record: run with SORLEN_UPDATE_PDF_GOLDEN=1 and review the diff.
const fs::path kGolden = fs::path(SORLEN_PDF_GOLDEN_DIR) / "text_positions.tsv";
constexpr double kTolerance = 0.01;  // mm

const std::vector<std::string> kTexts = {
    "Martillo de uña 16 oz, mango de fibra de vidrio, cabeza forjada (lote 12)",
    "AV. WA TA To Yo Ty LT AT AY F, P. V. W. Y. L' 'A LY r, y. f.",
    "  RESUMEN DE   MOVIMIENTOS  ",
    "Ñandú ¿qué? ¡sí! ÁÉÍÓÚ 001-002-000000123",
    "Supercalifragilisticoespialidoso y corto",
    "línea uno\nlínea dos que sigue y se parte",
    "Fecha de Cierre: ",
    "17.00",
};

Document DenseDocument() {
  Document doc(pdftest::ReportConfig());
  auto footer = doc.RegisterFooter({Row{8, {Col{12, {Text{"Reporte Generado Por: Ana Pérez", {.size = 8,
      .style = FontStyle::Italic, .top = 1}}}}}}});
  EXPECT_TRUE(footer) << footer.error().Message();
  const FontStyle kStyles[] = {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic};
  const Align kAligns[] = {Align::Left, Align::Center, Align::Right};
  int n = 0;
  for (const std::string& text : kTexts) {
    for (const int width : {2, 3, 5, 12}) {
      // The counter n runs from 0 to 31 (8 texts in 4 widths) and drives each property at its own
      // pace, which mixes the combinations. For n = 10: size 6 + 1 = 7, style 1 (Bold), alignment
      // 3 % 3 = 0 (Left), top 1.0, left 0 and right 2.
      const TextProps props{.size = 6.0 + n % 9, .style = kStyles[n % 3], .align = kAligns[n / 3 % 3],
                            .top = 0.5 * (n % 4), .left = n % 2 ? 2.0 : 0.0, .right = n % 5 ? 0.0 : 2.0};
      Row row{12, {Col{width, {Text{text, props}}}}};
      // Fills the row up to 12 columns, so a width of 3 gets a neighbour of 9.
      if (width < 12) row.cols.push_back(Col{12 - width, {Text{"resto", {}}}});
      doc.AddRow(std::move(row));
      ++n;
    }
  }
  return doc;
}

// The text goes last, so a reader can take the rest of the line as the word. Three decimals round
// by at most 0.0005 mm, well inside the tolerance.
std::string Line(int page, const Word& w) {
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%d\t%.3f\t%.3f\t%.3f\t%.3f\t", page, w.x_min, w.y_min, w.x_max, w.y_max);
  return numbers + w.text;
}

TEST(TextGoldenTest, EveryWordLandsWhereItWasRecorded) {
  auto pdf = DenseDocument().Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = sorlen::testing::TestOutputDir() / "pdf-text-golden.pdf";
  ASSERT_TRUE(pdf->Save(path));
  std::vector<std::string> lines;
  for (int page = 1; page <= pdf->PageCount(); ++page) {
    for (const Word& w : PageWords(path, page)) lines.push_back(Line(page, w));
  }
  // The output stream closes at the end of this block, which flushes the record before it is
  // opened for reading below.
  if (std::getenv("SORLEN_UPDATE_PDF_GOLDEN") != nullptr) {
    std::ofstream out(kGolden);
    for (const std::string& line : lines) out << line << '\n';
  }

  std::ifstream in(kGolden);
  ASSERT_TRUE(in) << kGolden;
  std::vector<std::string> golden;
  for (std::string line; std::getline(in, line);) golden.push_back(line);
  // Fatal, because the loop indexes both lists with the same i.
  ASSERT_EQ(lines.size(), golden.size()) << "words in the document";
  EXPECT_EQ(pdf->PageCount(), 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::istringstream got(lines[i]);
    std::istringstream want(golden[i]);
    int got_page = 0;
    int want_page = 0;
    double got_box[4];
    double want_box[4];
    got >> got_page >> got_box[0] >> got_box[1] >> got_box[2] >> got_box[3];
    want >> want_page >> want_box[0] >> want_box[1] >> want_box[2] >> want_box[3];
    std::string got_text;
    std::string want_text;
    // Skips the tab left after the last number, then takes everything up to the end of the line.
    std::getline(got >> std::ws, got_text);
    std::getline(want >> std::ws, want_text);
    // Stops at the first different word, since the words after it would probably be paired wrongly
    // too.
    ASSERT_EQ(got_text, want_text) << "word " << i;
    EXPECT_EQ(got_page, want_page) << got_text;
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got_box[k], want_box[k], kTolerance) << got_text << " edge " << k;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
