/*
 * Checks where ComputeLayout puts rows, by page and top in millimetres, without reading back a
 * PDF. Rows stack from body_top and move whole to the next page when they would pass body_bottom,
 * which a registered footer raises. The remaining tests pin the messages for rows, footers and
 * margins that are refused, and that Generate passes on the layout's message unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "infrastructure/pdf/document.h"
#include "infrastructure/pdf/pdf_test_tools.h"

namespace sorlen::infrastructure::pdf {
namespace {

using pdftest::ReportConfig;

// The text is just filler: the row's height is given, and that is what the layout works with.
Row FullRow(double height) { return Row{height, {Col{12, {Text{"x"}}}}}; }

std::vector<Row> ReportFooter() { return {FullRow(10), FullRow(10), FullRow(10), FullRow(10)}; }

TEST(LayoutTest, RowThatFitsStaysAndOneThatDoesNotMovesWhole) {
  Document doc;  // top 10, bottom 20.0025: the body ends at 276.9975 mm
  // Tops run 10, 110, 210, 270. The 6.9975 mm row ends exactly at 276.9975 and still fits, so a
  // row may touch the limit; the next one, 0.01 mm high, has to move. The rows without columns
  // take up their height like the others.
  doc.AddRows({FullRow(100), Row{100}, FullRow(60), FullRow(6.9975), FullRow(0.01), Row{5}});
  auto layout = doc.ComputeLayout();
  ASSERT_TRUE(layout) << layout.error().Message();
  EXPECT_EQ(layout->page_count, 2);
  EXPECT_DOUBLE_EQ(layout->body_top, 10);
  EXPECT_DOUBLE_EQ(layout->body_bottom, 276.9975);
  const std::vector<PlacedRow> want = {{1, 10}, {1, 110}, {1, 210}, {1, 270}, {2, 10}, {2, 10.01}};
  ASSERT_EQ(layout->rows.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(layout->rows[i].page, want[i].page) << "row " << i + 1;
    // Tops are running sums of doubles, so a tiny rounding difference is allowed.
    EXPECT_NEAR(layout->rows[i].top, want[i].top, 1e-9) << "row " << i + 1;
  }
}

TEST(LayoutTest, EmptyDocumentHasOnePage) {
  auto layout = Document().ComputeLayout();
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->page_count, 1);
  EXPECT_TRUE(layout->rows.empty());
}

TEST(LayoutTest, FooterEndsEachPagesBody) {
  Document doc(ReportConfig());
  // Four rows of 10 mm, the 40 mm taken from each page's body.
  ASSERT_TRUE(doc.RegisterFooter(ReportFooter()));
  for (int i = 0; i < 45; ++i) doc.AddRow(FullRow(10));
  auto layout = doc.ComputeLayout();
  ASSERT_TRUE(layout) << layout.error().Message();
  // 297 - 15 - 20 - 40 leaves 222 mm: 22 rows of 10 mm a page.
  EXPECT_DOUBLE_EQ(layout->body_bottom, 237);
  EXPECT_EQ(layout->page_count, 3);
  // The 22nd row starts at 15 + 21 * 10 = 225 and ends at 235; a 23rd would end at 245, past 237.
  // Of 45 rows, 22 + 22 leave one for page 3.
  EXPECT_EQ(layout->rows[21], (PlacedRow{1, 225}));
  EXPECT_EQ(layout->rows[22], (PlacedRow{2, 15}));
  EXPECT_EQ(layout->rows[44], (PlacedRow{3, 15}));
}

// An invoice-like document: 90 mm header, 2 mm gap, 24 mm client block, 2 mm gap, 8 mm table
// header, 6 mm per line, 2 mm gap, 50 mm footer block.
TEST(LayoutTest, LongTableContinuesAndClosingBlockMovesWhole) {
  struct Case {
    int lines;
    int closing_page;
    int last_line_page;
  };
  // The table header ends at 10 + 90 + 2 + 24 + 2 + 8 = 136. With 14 lines the closing block ends
  // at 136 + 84 + 52 = 272 and fits; with 15 it would end at 278 and moves. 23 lines end at 274,
  // still on page 1, while a 24th would end at 280 and moves too.
  const Case kCases[] = {{14, 1, 1}, {15, 2, 1}, {23, 2, 1}, {24, 2, 2}};
  for (const auto& c : kCases) {
    Document doc;
    doc.AddRows({FullRow(90), Row{2}, FullRow(24), Row{2}, FullRow(8)});
    for (int i = 0; i < c.lines; ++i) doc.AddRow(FullRow(6));
    doc.AddRows({Row{2}, FullRow(50)});
    auto layout = doc.ComputeLayout();
    ASSERT_TRUE(layout) << layout.error().Message();
    const auto& rows = layout->rows;
    EXPECT_EQ(rows.back().page, c.closing_page) << c.lines << " lines";
    // The last three rows are the final table line, the 2 mm gap and the closing block, so size()
    // - 3 is the final line.
    EXPECT_EQ(rows[rows.size() - 3].page, c.last_line_page) << c.lines << " lines";
    if (c.last_line_page == 2) {
      EXPECT_DOUBLE_EQ(rows[rows.size() - 3].top, 10) << c.lines << " lines";
    }
  }
}

TEST(LayoutTest, RefusesRowsThatBreakTheGrid) {
  struct Case {
    const char* name;
    Row row;
    const char* want;
  };
  // The messages count rows, columns and components from 1. The 267 mm row is too tall by a hair:
  // the body is 276.9975 - 10 = 266.9975 mm.
  const Case kCases[] = {
      {"widths add up to 11", Row{10, {Col{6}, Col{5}}}, "row 2: column widths add up to 11 twelfths, not 12"},
      {"widths add up to 13", Row{10, {Col{7}, Col{6}}}, "row 2: column widths add up to 13 twelfths, not 12"},
      {"zero width", Row{10, {Col{0}, Col{12}}}, "row 2, column 1: width 0 is not a whole number"},
      {"width over 12", Row{10, {Col{13}}}, "row 2, column 1: width 13 is not a whole number"},
      {"negative height", Row{-1}, "row 2: height -1 mm is not a size"},
      {"height not a number", Row{NAN}, "row 2: height nan mm is not a size"},
      {"taller than a page body", Row{267}, "row 2 is 267 mm high and does not fit in a page body of 266.9975 mm"},
      {"font size zero", Row{10, {Col{12, {Text{"x", {.size = 0}}}}}}, "row 2, column 1, component 1: font size 0"},
      {"image percent zero", Row{10, {Col{12, {Text{"x"}, Image{"a.png", 0}}}}}, "component 2: image percentage 0"},
      {"barcode percent over 100", Row{10, {Col{12, {Barcode{"1", 150}}}}}, "component 1: barcode percentage 150"},
      {"negative border", Row{10, {Col{12, {}, CellStyle{.border = -0.1}}}}, "row 2, column 1: border -0.1 mm"},
  };
  for (const auto& c : kCases) {
    Document doc;
    // A valid row comes first so that the message has to point at the second one.
    doc.AddRows({FullRow(10), c.row});
    auto layout = doc.ComputeLayout();
    ASSERT_FALSE(layout) << c.name;
    EXPECT_NE(layout.error().Message().find(c.want), std::string::npos) << c.name << ": " << layout.error().Message();
    auto pdf = doc.Generate();
    ASSERT_FALSE(pdf) << c.name;
    EXPECT_EQ(pdf.error().Message(), layout.error().Message()) << c.name;
  }
}

TEST(LayoutTest, RefusesFooterThatLeavesNoPage) {
  Document doc(ReportConfig());  // 262 mm usable
  // 200 + 63 = 263, one millimetre more than 297 - 15 - 20 leaves.
  auto tall = doc.RegisterFooter({FullRow(200), FullRow(63)});
  ASSERT_FALSE(tall);
  EXPECT_EQ(tall.error().Message(), "footer of 263 mm does not fit in the page's usable height of 262 mm");
  auto bad_grid = doc.RegisterFooter({Row{10, {Col{6}}}});
  ASSERT_FALSE(bad_grid);
  EXPECT_EQ(bad_grid.error().Message(), "footer row 1: column widths add up to 6 twelfths, not 12");

  // A refused footer leaves the document as it was.
  doc.AddRow(FullRow(262));
  // A row of the full 262 mm fits only if neither refused footer was kept.
  EXPECT_TRUE(doc.ComputeLayout());
  // Registering a footer after rows were added still counts: the same 262 mm row is now measured
  // against 222 mm and refused.
  ASSERT_TRUE(doc.RegisterFooter(ReportFooter()));
  auto layout = doc.ComputeLayout();
  ASSERT_FALSE(layout);
  EXPECT_EQ(layout.error().Message(), "row 1 is 262 mm high and does not fit in a page body of 222 mm");
}

TEST(LayoutTest, RefusesMarginsThatLeaveNoRoom) {
  // 105 + 105 uses up the whole 210 mm width, leaving columns nothing to divide.
  Document doc({.margins = {.left = 105, .right = 105}});
  auto layout = doc.ComputeLayout();
  ASSERT_FALSE(layout);
  EXPECT_EQ(layout.error().Message(), "page margins must be sizes of at least 0 mm that leave room for content");
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
