/*
 * Renders small documents, reads the word boxes back from the PDF and checks them against
 * positions worked out by hand in millimetres. Save produces the file, PageWords and FindWord give
 * the boxes, and Baseline turns the top of a box into the baseline that the layout rules are
 * stated in. The expected values rest on a 10 mm margin and a content width of 190 mm split into
 * 12 columns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "infrastructure/pdf/document.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::pdf {
namespace {

namespace fs = std::filesystem;
using pdftest::FindWord;
using pdftest::PageWords;
using pdftest::Word;

constexpr double kTolerance = 0.05;  // mm
// Liberation Sans' ascender (1854/2048 em): pdftotext puts a word's top that far above its baseline.
constexpr double kAscent = 0.905;

// Points to millimetres at 72 points per inch: 12 pt gives 4.233 mm.
double FontHeight(double points) { return points * 25.4 / 72; }
double Baseline(const Word& w, double points) { return w.y_min + kAscent * FontHeight(points); }

// Uses EXPECT because gtest's ASSERT macros need a function returning void; the second check tests
// pdf again before using it.
fs::path Save(const Document& doc, const std::string& name) {
  auto pdf = doc.Generate();
  EXPECT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = sorlen::testing::TestOutputDir() / name;
  EXPECT_TRUE(pdf && pdf->Save(path));
  return path;
}

// Offsets narrow the column before the text is aligned. "Derecha" ends at 200 - 2 = 198;
// "Centrado" has the space from 20 to 170 and so its middle at 95; "Columna" is centred in the
// last four columns, at 200 - 63.33 / 2 = 168.33.
TEST(TextTest, SitsByItsOffsetsAlignmentAndFirstBaseline) {
  enum class Edge { Left, Centre, Right };
  struct Case {
    const char* word;
    double points;
    std::vector<Col> cols;
    Edge edge;
    double x;  // where that edge of the word must stand
    double top;
  };
  // Each case is one 20 mm row; the first starts at the 10 mm top margin, the content at 10 mm.
  const std::vector<Case> kCases = {
      {"Izquierda", 8, {Col{12, {Text{"Izquierda", {.size = 8, .top = 2, .left = 5}}}}}, Edge::Left, 15, 2},
      {"Derecha",
       12,
       {Col{6}, Col{6, {Text{"Derecha", {.size = 12, .style = FontStyle::Bold, .align = Align::Right, .top = 3,
                                          .right = 2}}}}},
       Edge::Right,
       198,
       3},
      {"Centrado",
       10,
       {Col{12, {Text{"Centrado", {.align = Align::Center, .left = 10, .right = 30}}}}},
       Edge::Centre,
       95,
       0},
      {"Columna", 7, {Col{8}, Col{4, {Text{"Columna", {.size = 7, .align = Align::Center, .top = 1.5}}}}}, Edge::Centre,
       200 - 190.0 / 12 * 4 / 2, 1.5},
      {"Sinoffset", 10, {Col{5}, Col{7, {Text{"Sinoffset"}}}}, Edge::Left, 10 + 190.0 / 12 * 5, 0},
  };
  Document doc;
  for (const auto& c : kCases) doc.AddRow(Row{20, c.cols});
  const auto words = PageWords(Save(doc, "pdf-text-positions.pdf"), 1);

  for (std::size_t i = 0; i < kCases.size(); ++i) {
    const Case& c = kCases[i];
    auto word = FindWord(words, c.word);
    ASSERT_TRUE(word) << c.word;
    const double x = c.edge == Edge::Left    ? word->x_min
                     : c.edge == Edge::Right ? word->x_max
                                             : (word->x_min + word->x_max) / 2;
    EXPECT_NEAR(x, c.x, kTolerance) << c.word;
    const double row_top = 10 + 20.0 * static_cast<double>(i);
    // The first baseline lies one font height below the row's top plus the top offset. For
    // "Derecha", in the second row: 30 + 3 + 4.233 = 37.233.
    EXPECT_NEAR(Baseline(*word, c.points), row_top + c.top + FontHeight(c.points), kTolerance) << c.word;
  }
}

TEST(TextTest, WrapsAtBlanksOneFontHeightApartWithoutGrowingTheRow) {
  const std::string kLong = "uno dos tres cuatro cinco seis siete ocho nueve diez once doce trece catorce quince dieciséis diecisiete";
  Document doc;
  doc.AddRows({
      Row{6, {Col{3, {Text{kLong, {.size = 7, .top = 1, .left = 2}}}}, Col{9}}},
      Row{6, {Col{12, {Text{"siguiente", {.size = 7, .top = 1}}}}}},
  });
  const auto words = PageWords(Save(doc, "pdf-text-wrapped.pdf"), 1);

  // Group the long text's words by line, in reading order.
  std::vector<std::vector<Word>> lines;
  for (const Word& w : words) {
    // The long text runs over its 6 mm row, so its lower lines share the height of the next row;
    // that row's only word is left out by its text.
    if (w.text == "siguiente") continue;
    // Words of one line share their top, so a different top starts a new line. This relies on the
    // words arriving in reading order.
    if (lines.empty() || std::abs(lines.back().front().y_min - w.y_min) > kTolerance) lines.emplace_back();
    lines.back().push_back(w);
  }
  ASSERT_GE(lines.size(), 3u) << "a 47.5 mm column holds the text on three lines or more";
  std::string joined;
  const double right_edge = 10 + 190.0 / 4;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double baseline = Baseline(lines[i].front(), 7);
    EXPECT_NEAR(baseline, 10 + 1 + FontHeight(7) * static_cast<double>(i + 1), kTolerance) << "line " << i + 1;
    EXPECT_NEAR(lines[i].front().x_min, 12, kTolerance) << "line " << i + 1;
    EXPECT_LE(lines[i].back().x_max, right_edge) << "line " << i + 1;
    for (const Word& w : lines[i]) joined += (joined.empty() ? "" : " ") + w.text;
  }
  // Shows that wrapping lost, repeated, split or reordered no word.
  EXPECT_EQ(joined, kLong);

  // The overflowing lines do not push the next row down.
  auto next = FindWord(words, "siguiente");
  ASSERT_TRUE(next);
  // The second row starts at 10 + 6 = 16, however many lines the first one holds.
  EXPECT_NEAR(Baseline(*next, 7), 16 + 1 + FontHeight(7), kTolerance);
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
