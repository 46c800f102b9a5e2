/*
 * Creates its own pictures, a red PNG with cairo and a blue JPEG with stb, places them in a
 * document and checks the PDF in two ways. pdfimages shows how the pictures were stored, and a
 * rendered page shows where and how large they were drawn. A second test feeds in files that
 * cannot be read and counts the error texts left in their place.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "infrastructure/pdf/document.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::pdf {
namespace {

namespace fs = std::filesystem;
using pdftest::Quote;
using pdftest::Render;
using pdftest::RenderPage;
using pdftest::Rgb;
using pdftest::RunTool;

constexpr Rgb kWhite{255, 255, 255};

fs::path Output(const std::string& name) { return sorlen::testing::TestOutputDir() / name; }

// A solid red PNG, 200 x 100 pixels.
fs::path MakePng() {
  const fs::path path = Output("pdf-image-red-200x100.png");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 100);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Checked without aborting, because the function has to return a path either way.
  EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
  return path;
}

// A solid blue JPEG, 100 x 200 pixels, with an upper-case extension.
fs::path MakeJpeg() {
  const fs::path path = Output("pdf-image-blue-100x200.JPG");
  std::vector<unsigned char> pixels(100 * 200 * 3);
  // The vector starts zeroed, so setting the third byte of each RGB triple to 255 makes pure blue.
  for (std::size_t i = 0; i < pixels.size(); i += 3) pixels[i + 2] = 255;
  // stbi_write_jpg returns 0 on failure; 95 is the JPEG quality.
  EXPECT_NE(stbi_write_jpg(path.c_str(), 100, 200, 3, pixels.data(), 95), 0);
  return path;
}

// JPEG is lossy and the page render rescales the pictures, so a channel may be off by up to 12
// where an exact comparison would fail.
bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.red - b.red) <= 12 && std::abs(a.green - b.green) <= 12 && std::abs(a.blue - b.blue) <= 12;
}

TEST(ImageTest, PngAndJpegScaleToAPercentageOfTheLargestFitAtTheCellsCorner) {
  Document doc;
  // Cells 95 x 100 mm. The PNG fits at 95 x 47.5 mm, so at 50 % it is 47.5 x 23.75 mm;
  // the JPEG fits at 50 x 100 mm and is drawn whole.
  doc.AddRow(Row{100, {Col{6, {Image{MakePng(), 50}}}, Col{6, {Image{MakeJpeg(), 100}}}}});
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = Output("pdf-images-png-jpeg.pdf");
  ASSERT_TRUE(pdf->Save(path));

  // The JPEG is embedded as it is, not re-encoded.
  const std::string list = RunTool("pdfimages -list " + Quote(path));
  EXPECT_NE(list.find("   100   200  rgb     3   8  jpeg"), std::string::npos) << list;
  // The PNG is listed with the encoding "image", meaning stored as plain raster data, unlike the
  // JPEG above.
  EXPECT_NE(list.find("   200   100  rgb     3   8  image"), std::string::npos) << list;

  constexpr int kDpi = 100;
  Render page(RenderPage(path, 1, kDpi), kDpi);
  ASSERT_TRUE(page.Ok());
  struct Case {
    const char* where;
    double x;
    double y;
    Rgb want;
  };
  // With 10 mm margins the PNG covers x 10 to 57.5 and y 10 to 33.75, the JPEG x 105 to 155 and y
  // 10 to 110. Inside probes sit 0.5 mm from a corner and outside ones at least 1 mm off an edge,
  // so a wrong scale or a centred picture would miss some of them.
  const Case kCases[] = {
      {"PNG top-left", 10.5, 10.5, {255, 0, 0}},       {"PNG bottom-right", 57, 33.25, {255, 0, 0}},
      {"right of PNG", 58.5, 20, kWhite},               {"below PNG", 20, 35, kWhite},
      {"JPEG top-left", 105.5, 10.5, {0, 0, 255}},      {"JPEG bottom-right", 154.5, 109.5, {0, 0, 255}},
      {"right of JPEG", 156.5, 50, kWhite},             {"below JPEG", 120, 111.5, kWhite},
      {"left of JPEG, in its cell", 104, 50, kWhite},
  };
  for (const auto& c : kCases) {
    const Rgb got = page.At(c.x, c.y);
    EXPECT_TRUE(Near(got, c.want)) << c.where << ": " << got << " instead of " << c.want;
  }
}

TEST(ImageTest, PicturesThatCannotBeReadLeaveAShortErrorText) {
  // Three ways to fail: a JPEG name over text that is not a picture, a GIF signature, and a path
  // that is never written.
  const fs::path garbage = Output("pdf-image-garbage.jpeg");
  sorlen::testing::WriteFile(garbage, "not a picture");
  const fs::path gif = Output("pdf-image-logo.gif");
  sorlen::testing::WriteFile(gif, "GIF89a");

  Document doc;
  doc.AddRow(Row{30,
                 {Col{4, {Image{Output("pdf-image-missing.png")}}}, Col{4, {Image{gif}}}, Col{4, {Image{garbage}}}}});
  auto pdf = doc.Generate();
  // Unreadable pictures must not make Generate fail; the trouble appears in the page instead.
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = Output("pdf-images-unreadable.pdf");
  ASSERT_TRUE(pdf->Save(path));

  // -raw follows the order of the page's content, which keeps the messages of neighbouring cells
  // from being mixed line by line.
  const std::string text = RunTool("pdftotext -raw " + Quote(path) + " -");
  std::size_t count = 0;
  // Each search resumes one character after the last hit, so the loop counts every message.
  for (std::size_t at = text.find("could not load image"); at != std::string::npos;
       at = text.find("could not load image", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 3u) << text;
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
