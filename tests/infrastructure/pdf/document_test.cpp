/*
 * Builds documents, generates them and examines the saved PDFs from outside with the poppler
 * tools: page count and size, text, word positions and fonts. Other tests cover what Save does to
 * an existing file, how it reports failures, and whether separate documents can be generated in
 * parallel. ReportDocument supplies the footer and page-number layout shared by the paging test
 * and the threaded one.
 */
#include "infrastructure/pdf/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::infrastructure::pdf {
namespace {

namespace fs = std::filesystem;
using pdftest::PageText;
using pdftest::PageWords;
using pdftest::Quote;
using pdftest::RunTool;
using pdftest::Word;

fs::path Output(const std::string& name) { return sorlen::testing::TestOutputDir() / name; }

// One column of twelve twelfths, the full width that the grid demands of a row with columns.
Row TextRow(double height, std::string text) { return Row{height, {Col{12, {Text{std::move(text)}}}}}; }

// The report layout: 40 mm of legend at the foot of every page and "n / total" below it.
Document ReportDocument() {
  Document doc(pdftest::ReportConfig());
  auto footer = doc.RegisterFooter({
      TextRow(10, "Leyenda"),
      Row{10, {Col{1, {}, CellStyle{.background = Color{255, 220, 220}}}, Col{11, {Text{"Transacciones Anuladas"}}}}},
      Row{10, {Col{1, {}, CellStyle{.background = Color{220, 230, 255}}}, Col{11, {Text{"Transacción de Anulación"}}}}},
      TextRow(10, "Reporte Generado Por: Ana Pérez"),
  });
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns a Document.
  EXPECT_TRUE(footer) << footer.error().Message();
  return doc;
}

TEST(DocumentTest, FootersAndPageNumbersOnEveryPageOfAnA4Document) {
  Document doc = ReportDocument();
  // 60 rows at 22 a page give 22 + 22 + 16, hence three pages.
  for (int i = 1; i <= 60; ++i) doc.AddRow(TextRow(10, "Fila " + std::to_string(i)));
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  EXPECT_EQ(pdf->PageCount(), 3);
  const fs::path path = Output("pdf-report-three-pages.pdf");
  ASSERT_TRUE(pdf->Save(path));

  const std::string info = RunTool("pdfinfo " + Quote(path));
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  // 210 x 297 mm is 595.276 x 841.89 pt; pdfinfo names the size.
  EXPECT_NE(info.find("Page size:       595.276 x 841.89 pts (A4)\n"), std::string::npos) << info;

  struct Case {
    int page;
    // The expected texts end in a line break so that "Fila 1" cannot be satisfied by "Fila 10" or
    // "Fila 2" by "Fila 22".
    const char* first_row;
    const char* last_row;
  };
  // 22 rows of 10 mm fill the 222 mm between the top margin and the legend.
  const Case kCases[] = {{1, "Fila 1\n", "Fila 22\n"}, {2, "Fila 23\n", "Fila 44\n"}, {3, "Fila 45\n", "Fila 60\n"}};
  for (const auto& c : kCases) {
    const std::string text = PageText(path, c.page);
    EXPECT_NE(text.find(c.first_row), std::string::npos) << "page " << c.page << ":\n" << text;
    EXPECT_NE(text.find(c.last_row), std::string::npos) << "page " << c.page << ":\n" << text;
    for (const char* legend : {"Leyenda", "Transacciones Anuladas", "Transacción de Anulación",
                               "Reporte Generado Por: Ana Pérez"}) {
      EXPECT_NE(text.find(legend), std::string::npos) << "page " << c.page << " lacks " << legend;
    }
    // "n / 3" centred in the bottom margin, below the legend's last line at 277 mm.
    std::vector<Word> number;
    for (const Word& w : PageWords(path, c.page)) {
      if (w.y_min > 277) number.push_back(w);
    }
    // Fatal, since the lines below index three words: the page, the slash and the total.
    ASSERT_EQ(number.size(), 3u) << "page " << c.page;
    EXPECT_EQ(number[0].text, std::to_string(c.page));
    EXPECT_EQ(number[1].text, "/");
    EXPECT_EQ(number[2].text, "3");
    // The middle of the whole "n / 3" is compared with half the 210 mm page width, so the check
    // holds whatever the width of the digits.
    EXPECT_NEAR((number[0].x_min + number[2].x_max) / 2, 105, 0.05) << "page " << c.page;
    EXPECT_LT(number[2].y_max, 297) << "page " << c.page;
  }
}

TEST(DocumentTest, SpanishTextComesBackInEmbeddedLiberationFaces) {
  const std::string kLine = "Señor Ñandú: áéíóú ÁÉÍÓÚ ü ¿Cuánto? ¡Sí! RÉGIMEN RIMPE";
  Document doc;
  doc.AddRows({
      TextRow(10, kLine),
      Row{10, {Col{12, {Text{"Razón Social", {.style = FontStyle::Bold}}}}}},
      Row{10, {Col{12, {Text{"Transacciones Anuladas", {.style = FontStyle::Italic}}}}}},
  });
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  const fs::path path = Output("pdf-spanish-text.pdf");
  ASSERT_TRUE(pdf->Save(path));

  const std::string text = PageText(path, 1);
  EXPECT_NE(text.find(kLine), std::string::npos) << text;
  EXPECT_NE(text.find("Razón Social"), std::string::npos) << text;

  // "arial" is drawn with Liberation Sans, and every face is embedded.
  const std::string fonts = RunTool("pdffonts " + Quote(path));
  // The blank after each name matters: without it "LiberationSans" would also be found inside
  // "LiberationSans-Bold".
  for (const char* face : {"LiberationSans ", "LiberationSans-Bold ", "LiberationSans-Italic "}) {
    EXPECT_NE(fonts.find(face), std::string::npos) << face << " missing:\n" << fonts;
  }
  // pdffonts prints yes or no for embedding, subsetting and a Unicode map, so this also catches a
  // face that lacks one of the other two.
  EXPECT_EQ(fonts.find(" no "), std::string::npos) << "a font is not embedded:\n" << fonts;
}

TEST(DocumentTest, SaveReplacesContentAndKeepsTheFilesPermissions) {
  sorlen::testing::TempDir dir;
  const fs::path path = dir.Path() / "ride-private.pdf";
  sorlen::testing::WriteFile(path, "old content that is longer than nothing");
  // Owner read and write only, narrower than the usual mode of a new file, so a Save that swapped
  // in a file with default permissions would show up below.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  Document doc;
  doc.AddRow(TextRow(10, "nuevo"));
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  ASSERT_TRUE(pdf->Save(path));
  // Comparing the whole file with Bytes() also rules out a leftover tail of the old content.
  EXPECT_EQ(sorlen::testing::ReadFile(path), pdf->Bytes());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DocumentTest, SaveFailuresAreErrors) {
  Document doc;
  // A document without rows still generates, as one empty page, which is enough to have something
  // to save.
  auto pdf = doc.Generate();
  ASSERT_TRUE(pdf) << pdf.error().Message();
  sorlen::testing::TempDir dir;
  struct Case {
    const char* name;
    fs::path path;
    const char* want;
  };
  // The first two paths fail when the file is opened. /dev/full opens normally and then answers
  // writes with "no space left", so it reaches the separate message for a failed write.
  const Case kCases[] = {
      {"missing folder", dir.Path() / "missing" / "out.pdf", "no se pudo crear el archivo"},
      {"a folder", dir.Path(), "no se pudo crear el archivo"},
      {"a full device", "/dev/full", "no se pudo escribir el archivo /dev/full: el disco está lleno"},
  };
  for (const auto& c : kCases) {
    auto saved = pdf->Save(c.path);
    ASSERT_FALSE(saved) << c.name;
    EXPECT_NE(saved.error().Message().find(c.want), std::string::npos) << c.name << ": " << saved.error().Message();
    EXPECT_NE(saved.error().Message().find(c.path.string()), std::string::npos) << c.name;
  }
}

TEST(DocumentTest, SeparateDocumentsGenerateOnSeveralThreadsAtOnce) {
  constexpr int kThreads = 6;
  // Both vectors get their full size before a thread starts and are not resized afterwards. Each
  // thread writes just the elements at its own index, so no lock is needed.
  std::vector<std::string> bytes(kThreads);
  std::vector<std::string> errors(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; the vectors are captured by
    // reference and outlive the threads, which are joined below.
    threads.emplace_back([t, &bytes, &errors] {
      Document doc = ReportDocument();
      for (int i = 0; i < 30; ++i) doc.AddRow(TextRow(10, "Hilo " + std::to_string(t) + " fila " + std::to_string(i)));
      auto pdf = doc.Generate();
      if (pdf) {
        bytes[t] = pdf->Bytes();
      } else {
        // Kept for the main thread to judge after the join: an ASSERT in here would leave the
        // lambda but not the test.
        errors[t] = pdf.error().Message();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(errors[t].empty()) << errors[t];
    const fs::path path = Output("pdf-thread-" + std::to_string(t) + ".pdf");
    sorlen::testing::WriteFile(path, bytes[t]);
    // Of the 30 rows, numbered from 0, the first 22 fill page 1, so "fila 29" must be on page 2
    // along with the footer.
    const std::string second_page = PageText(path, 2);
    EXPECT_NE(second_page.find("Hilo " + std::to_string(t) + " fila 29"), std::string::npos) << second_page;
    EXPECT_NE(second_page.find("Reporte Generado Por: Ana Pérez"), std::string::npos) << second_page;
  }
}

}  // namespace
}  // namespace sorlen::infrastructure::pdf
