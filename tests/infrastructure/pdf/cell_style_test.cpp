/*
 * Generates one page with a styled row above a plain one, renders it to PNG and samples pixels at
 * known millimetre positions. The colours found show whether the row's style or the columns' own
 * styles were drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "infrastructure/pdf/document.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::pdf {
namespace {

namespace fs = std::filesystem;
using pdftest::Render;
using pdftest::RenderPage;
using pdftest::Rgb;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kRed{255, 220, 220};

TEST(CellStyleTest, RowStyleCoversTheRowAndSilencesItsColumns) {
  // The fill equals kRed, so if this column's style were drawn over the row's, the probe at (50,
  // 20) would not read green.
  const CellStyle red_box{.border = 1, .background = Color{255, 220, 220}};
  Document doc;
  doc.AddRows({
      // 10..30 mm: the row's style only; the first column's own style is not drawn.
      Row{20, {Col{6, {}, red_box}, Col{6}}, CellStyle{.border = 1, .background = Color{0, 200, 0}}},
      // 30..50 mm: each column draws its own.
      Row{20, {Col{6, {}, CellStyle{.background = Color{255, 220, 220}}}, Col{6, {}, CellStyle{.border = 1}}}},
  });
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = sorlen::testing::TestOutputDir() / "pdf-cell-styles.pdf";
  ASSERT_TRUE(pdf->Save(path));

  constexpr int kDpi = 100;
  Render page(RenderPage(path, 1, kDpi), kDpi);
  ASSERT_TRUE(page.Ok());
  struct Case {
    const char* where;
    double x;
    double y;
    Rgb want;
  };
  // Six twelfths of the 190 mm between the margins are 95 mm, so the columns meet at x = 105.
  // There the styled row must be plain green, while the boxed column below has its left border. At
  // 100 dpi a 1 mm border is about four pixels wide, enough for a probe on the edge to hit it.
  const Case kCases[] = {
      {"styled row, first column", 50, 20, kGreen},
      {"styled row, second column", 150, 20, kGreen},
      {"styled row, between its columns", 105, 20, kGreen},
      {"styled row, left border", 10, 20, kBlack},
      {"styled row, top border", 50, 10, kBlack},
      {"plain row, red column", 50, 40, kRed},
      {"plain row, boxed column inside", 150, 40, kWhite},
      {"plain row, boxed column's left border", 105, 40, kBlack},
      {"plain row, boxed column's bottom border", 150, 50, kBlack},
      {"below the rows", 50, 52, kWhite},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(page.At(c.x, c.y), c.want) << c.where;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
