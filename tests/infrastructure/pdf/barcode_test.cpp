#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "infrastructure/pdf/document.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::pdf {
namespace {

namespace fs = std::filesystem;
using pdftest::PageText;
using pdftest::Quote;
using pdftest::Render;
using pdftest::RenderPage;
using pdftest::Rgb;
using pdftest::RunTool;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
const std::string kAccessKey = "2512202501179214673900110010020000001231234567813";

fs::path Output(const std::string& name) { return sorlen::testing::TestOutputDir() / name; }

TEST(BarcodeTest, Code128ReadsBackAndSpansItsShareOfTheCell) {
  Document doc;
  // As on an invoice: the right half (95 mm) boxed, the symbol 67 % of it wide (63.65 mm),
  // 12.73 mm high, 16 mm from the half's left edge and 68 mm below the row's top.
  doc.AddRow(Row{90, {Col{6}, Col{6, {Barcode{kAccessKey, 67, 16, 68}}, CellStyle{.border = 0.1}}}});
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = Output("pdf-barcode-code128.pdf");
  ASSERT_TRUE(pdf->Save(path));

  constexpr int kDpi = 300;
  const fs::path png = RenderPage(path, 1, kDpi);
  EXPECT_EQ(RunTool("zbarimg --raw -q " + Quote(png)), kAccessKey + "\n");
  // No human-readable line: callers print the digits themselves.
  EXPECT_EQ(PageText(path, 1).find("251220"), std::string::npos);

  Render page(png, kDpi);
  ASSERT_TRUE(page.Ok());
  const double left = 105 + 16;
  const double top = 10 + 68;
  const double right = left + 63.65;
  const double bottom = top + 63.65 / 5;
  struct Case {
    const char* where;
    double x;
    double y;
    Rgb want;
  };
  // Code 128 opens and closes with a bar two modules (about 0.4 mm here) wide.
  const Case kCases[] = {
      {"first bar", left + 0.1, top + 6, kBlack},        {"last bar", right - 0.1, top + 6, kBlack},
      {"first bar, top", left + 0.1, top + 0.1, kBlack}, {"first bar, bottom", left + 0.1, bottom - 0.1, kBlack},
      {"before the symbol", left - 0.3, top + 6, kWhite}, {"after the symbol", right + 0.3, top + 6, kWhite},
      {"above the symbol", left + 0.1, top - 0.3, kWhite}, {"below the symbol", left + 0.1, bottom + 0.3, kWhite},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(page.At(c.x, c.y), c.want) << c.where;
  }
}

TEST(BarcodeTest, TextThatCannotBeEncodedLeavesAShortErrorText) {
  Document doc;
  doc.AddRow(Row{30, {Col{6, {Barcode{"日本", 50}}}, Col{6, {Barcode{"", 50}}}}});
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = Output("pdf-barcode-unencodable.pdf");
  ASSERT_TRUE(pdf->Save(path));
  // Only the symbol that cannot be encoded says so; an empty value draws nothing.
  const std::string text = PageText(path, 1);
  const std::size_t first = text.find("could not draw barcode");
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_EQ(first, text.rfind("could not draw barcode")) << text;
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
