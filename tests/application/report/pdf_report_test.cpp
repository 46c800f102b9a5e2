/*
 * Checks the PDF reports in two ways: by writing files and reading them back through the pdftest
 * tools as text, positioned words or a rendered image, and by asking the document builders for a
 * layout without writing anything. Text shows content and order, word positions tell which figures
 * share a row, and pixels give tints and ink colours. The tint test joins both ways, taking row
 * positions from the layout to know where to sample the image. Coordinates are in millimetres from
 * the top left of an A4 page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "application/report/pdf_report_documents.h"
#include "application/report/pdf_report_generator.h"
#include "application/report/report_samples.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "support/test_env.h"

namespace sorlen::application::report {
namespace {

namespace fs = std::filesystem;
namespace pdftest = infrastructure::pdf::pdftest;
using namespace testing;
using pdftest::Word;

const PDFReportGenerator kWriter;
const base::Context kCtx;
// RenderPage and Render must get the same value, or the positions given to At would fall on other
// pixels.
constexpr int kDpi = 200;

// Creates the report folder, since the generator will not; deeper folders named by a test stay
// absent.
fs::path Output(const std::string& name) {
  fs::create_directories(sorlen::testing::TestOutputDir() / "report");
  return sorlen::testing::TestOutputDir() / "report" / name;
}

int PageCount(const fs::path& pdf) {
  std::istringstream out(pdftest::RunTool("pdfinfo " + pdftest::Quote(pdf)));
  for (std::string line; std::getline(out, line);) {
    // The six characters are the label; stoi skips the blanks after it. If no such line comes, the
    // 0 below fails the caller's comparison.
    if (line.starts_with("Pages:")) return std::stoi(line.substr(6));
  }
  return 0;
}

// A page's text with every run of white space as one blank.
std::string PageText(const fs::path& pdf, int page) {
  std::istringstream in(pdftest::PageText(pdf, page));
  std::string text;
  // Every word is followed by a blank, the last one too, so expected strings can end in one.
  for (std::string word; in >> word;) text += word + " ";
  return text;
}

// The words printed on the same line as `anchor`, left to right.
std::vector<Word> LineOf(const std::vector<Word>& words, const std::string& anchor) {
  std::vector<Word> line;
  const auto at = pdftest::FindWord(words, anchor);
  if (!at) return line;
  for (const Word& w : words) {
    // Table rows are 10 mm high, so one millimetre of slack takes in small differences on a line
    // without reaching its neighbours.
    if (std::abs(w.y_min - at->y_min) < 1) line.push_back(w);
  }
  return line;
}

// The last word of the line: the table's "Saldo" column.
std::string SaldoOf(const std::vector<Word>& words, const std::string& number) {
  const auto line = LineOf(words, number);
  // Without a match this gives an empty string, which fails the comparison instead of calling
  // back() on an empty vector.
  return line.empty() ? "" : line.back().text;
}

// Whether any pixel inside a word's box has this colour (glyph interiors carry the fill).
bool InkOf(const pdftest::Render& page, const Word& word, const pdftest::Rgb& colour) {
  // At 200 dpi a pixel is about 0.127 mm wide (25.4 / 200), so steps of 0.05 mm pass over none of
  // them. The tolerance of 30 per channel allows for small rendering differences.
  for (double x = word.x_min; x <= word.x_max; x += 0.05) {
    for (double y = word.y_min; y <= word.y_max; y += 0.05) {
      const pdftest::Rgb c = page.At(x, y);
      if (std::abs(c.red - colour.red) < 30 && std::abs(c.green - colour.green) < 30 &&
          std::abs(c.blue - colour.blue) < 30) {
        return true;
      }
    }
  }
  return false;
}

const pdftest::Rgb kGreen{0, 255, 0};
const pdftest::Rgb kRed{255, 0, 0};

// Every page ends with the legend and "n / total" centred below it.
void ExpectFooters(const fs::path& pdf, int pages) {
  ASSERT_EQ(PageCount(pdf), pages) << pdf;
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PageText(pdf, page);
    for (const char* legend :
         {"Leyenda", "Transacciones Anuladas", "Transacción de Anulación", "Reporte Generado Por: Ana Pérez"}) {
      EXPECT_NE(text.find(legend), std::string::npos) << pdf << " page " << page << " lacks " << legend;
    }
    std::vector<Word> number;
    for (const Word& w : pdftest::PageWords(pdf, page)) {
      if (w.y_min > 277) number.push_back(w);  // below the legend, in the bottom margin
    }
    // The number, the slash and the total come back as separate words, so the middle of the block
    // is halfway between the first one's left edge and the last one's right. That must be 105,
    // half of the 210 mm page width.
    ASSERT_EQ(number.size(), 3u) << pdf << " page " << page;
    EXPECT_EQ(number[0].text + " " + number[1].text + " " + number[2].text,
              std::to_string(page) + " / " + std::to_string(pages));
    EXPECT_NEAR((number[0].x_min + number[2].x_max) / 2, 105, 0.1) << pdf << " page " << page;
  }
}

TEST(PdfReportTest, SeededDailyReport) {
  const fs::path pdf = Output("pdf-daily-report-seeded.pdf");
  auto written = kWriter.DailyReport(kCtx, SeededDailyReport(), pdf, Ana());
  ASSERT_TRUE(written) << written.error().Message();
  ExpectFooters(pdf, 1);
  const std::string text = PageText(pdf, 1);
  for (const char* want : {"Cierre de Caja - 2025-03-07 Caja Principal RESUMEN DE MOVIMIENTOS "
                           "Saldo Inicial (Apertura): $ 1000.00 (+) Ingresos del Día: $ 345.50 "
                           "(-) Egresos/Gastos del Día: $ 100.00 SALDO FINAL (CIERRE): $ 1245.50 "
                           "ARQUEO DE INGRESOS (Forma de Pago) Efectivo (1 ops) $ 45.50 "
                           "Tarjeta Crédito/Débito (1 ops) $ 300.00 Detalle de Transacciones "
                           "Fecha No. Categoría Tipo Monto Saldo ",
                           "Realizado Por (Cajero) Revisado Por (Supervisor)"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\nin: " << text;
  }
  // 345.50 less 100.00 is 245.50. The leading blank in the search keeps the closing 1245.50 from
  // matching.
  EXPECT_EQ(text.find(" 245.50"), std::string::npos) << "the day's profit is not printed";

  // The balance after each row, from the opening balance; the newest row shows the closing one.
  const auto words = pdftest::PageWords(pdf, 1);
  struct Row {
    const char* number;
    std::vector<std::string> line;
  };
  // Table balances have no blank after the dollar sign, unlike the summary, so each is one word
  // and the line has six.
  const Row kRows[] = {
      {"EGR-202503-0004", {"2025-03-07", "EGR-202503-0004", "Suministros", "Egreso", "100.00", "$1245.50"}},
      {"ING-202503-0003", {"2025-03-07", "ING-202503-0003", "Ventas", "Ingreso", "45.50", "$1345.50"}},
      {"ING-202503-0002", {"2025-03-07", "ING-202503-0002", "Ventas", "Ingreso", "300.00", "$1300.00"}},
  };
  for (const auto& r : kRows) {
    std::vector<std::string> line;
    for (const Word& w : LineOf(words, r.number)) line.push_back(w.text);
    EXPECT_EQ(line, r.line) << r.number;
  }
}

TEST(PdfReportTest, DailyBalancesStayRightAcrossPages) {
  // Page 1 takes the ten newest rows, 29 down to 20, and page 2 the other 19, so the sum has to
  // run across the break.
  const domain::DailyReport report = DailyReportWithRows(29);
  const fs::path pdf = Output("pdf-daily-report-29-rows-balances.pdf");
  ASSERT_TRUE(kWriter.DailyReport(kCtx, report, pdf, Ana()));
  // The oldest row, on page 2: 500.00 opening plus a card sale of 20.10.
  EXPECT_EQ(SaldoOf(pdftest::PageWords(pdf, 2), "ING-202503-0001"), "$520.10");
  EXPECT_EQ(SaldoOf(pdftest::PageWords(pdf, 1), "ING-202503-0029"), "$" + report.CurrentBalance.ToFixed(2));
}

base::Result<infrastructure::pdf::Layout> LayoutOf(const base::Result<infrastructure::pdf::Document>& doc) {
  // Passes on an error from building the document, so callers check a single result.
  if (!doc) return std::unexpected(doc.error());
  return doc->ComputeLayout();
}

// A period that closes at 100.00, listed newest first as the reconciliation lists it; the
// rows keep the listing's running balances, which start at 0 and so differ from the statement's.
domain::Reconciliation SampleReconciliation(int rows, const char* difference) {
  domain::Reconciliation r;
  r.AccountID = 1;
  r.StartDate = Day(2025, 3, 1);
  r.EndDate = Day(2025, 3, 31);
  // The start is worked back from the close. With 3 rows, two sales and one expense make 100 - 20
  // = 80, so the period starts at 20. With 0 rows it starts at 100.
  r.CalculatedEndingBalance = Dec("100");
  // Odd rows are sales of 50, even ones expenses of 20.
  r.StartingBalance = r.CalculatedEndingBalance - Dec(std::to_string(50 * ((rows + 1) / 2) - 20 * (rows / 2)).c_str());
  r.Difference = Dec(difference);
  // Difference is calculated less counted, so -0.01 puts the counted balance at 100.01.
  r.EndingBalance = r.CalculatedEndingBalance - r.Difference;
  // ListedTransactions numbers its rows from the oldest, so reversing the list puts the newest
  // first without touching the balances it set.
  r.Transactions = ListedTransactions(rows);
  std::ranges::reverse(r.Transactions);
  return r;
}

// Each page's body is 222 mm: 297 less the 15 mm top and 20 mm bottom margins and the
// 40 mm legend. The selection starts with 25 mm (title and header) and fits 19 rows of
// 10 mm on page 1 and 22 on each further page. The daily report with two payment methods
// spends 113 mm before its first row, fits 10 rows on page 1, and needs 40 mm after the
// last one for the signatures (a 30 mm gap, then the 10 mm row, each moving whole). The
// reconciliation spends 77 mm and fits 14 rows on page 1.
TEST(PdfReportTest, PageBreaksFollowTheLayout) {
  struct Case {
    const char* report;
    int rows;
    int pages;
  };
  // Each pair of counts sits on the two sides of a break. For the selection, 19 + 22 = 41 rows
  // fill two pages. The daily report with 6 rows uses 113 + 60 + 40 = 213 of 222 mm; a seventh
  // makes 223 and sends the signature row to page 2. The reconciliation uses 77 + 140 = 217 mm
  // with 14 rows, and 14 + 22 = 36 fill two pages.
  const Case kCases[] = {
      {"selected", 19, 1},       {"selected", 20, 2},       {"selected", 41, 2},       {"selected", 42, 3},
      {"daily", 6, 1},           {"daily", 7, 2},           {"daily", 28, 2},          {"daily", 29, 3},
      {"reconciliation", 14, 1}, {"reconciliation", 15, 2}, {"reconciliation", 36, 2}, {"reconciliation", 37, 3},
  };
  for (const auto& c : kCases) {
    const std::string name = std::string(c.report) + " with " + std::to_string(c.rows) + " rows";
    // The names are wrapped in std::string so that == compares text and not pointers.
    base::Result<infrastructure::pdf::Layout> layout =
        std::string(c.report) == "selected" ? LayoutOf(SelectedTransactionsDocument(ListedTransactions(c.rows), Ana()))
        : std::string(c.report) == "daily"  ? LayoutOf(DailyReportDocument(DailyReportWithRows(c.rows), Ana()))
                                           : LayoutOf(ReconciliationDocument(SampleReconciliation(c.rows, "0"), Ana()));
    ASSERT_TRUE(layout) << name << ": " << layout.error().Message();
    EXPECT_EQ(layout->page_count, c.pages) << name;
    // The body ends at 15 + 222 = 237 mm from the top of the page.
    EXPECT_DOUBLE_EQ(layout->body_bottom, 237) << name;
  }
}

TEST(PdfReportTest, EveryPageEndsWithLegendAndPageNumber) {
  struct Case {
    const char* file;
    std::function<base::Status(const fs::path&)> write;
    int pages;
  };
  const Case kCases[] = {
      {"pdf-selected-transactions-41-rows.pdf",
       [](const fs::path& p) { return kWriter.SelectedTransactionsReport(kCtx, ListedTransactions(41), p, Ana()); }, 2},
      {"pdf-selected-transactions-42-rows.pdf",
       [](const fs::path& p) { return kWriter.SelectedTransactionsReport(kCtx, ListedTransactions(42), p, Ana()); }, 3},
      {"pdf-daily-report-28-rows.pdf",
       [](const fs::path& p) { return kWriter.DailyReport(kCtx, DailyReportWithRows(28), p, Ana()); }, 2},
      {"pdf-daily-report-29-rows.pdf",
       [](const fs::path& p) { return kWriter.DailyReport(kCtx, DailyReportWithRows(29), p, Ana()); }, 3},
  };
  for (const auto& c : kCases) {
    const fs::path pdf = Output(c.file);
    auto written = c.write(pdf);
    ASSERT_TRUE(written) << c.file << ": " << written.error().Message();
    ExpectFooters(pdf, c.pages);
  }
  // The header is not repeated: page 2 of the selection starts with row 20.
  const std::string page2 = PageText(Output("pdf-selected-transactions-42-rows.pdf"), 2);
  EXPECT_TRUE(page2.starts_with("2025-03-07 EGR-202503-0020")) << page2;
  EXPECT_NE(PageText(Output("pdf-selected-transactions-42-rows.pdf"), 3).find("EGR-202503-0042"), std::string::npos);
  // A day of 29 rows leaves only the signatures for page 3.
  const std::string lines(23, '_');
  EXPECT_TRUE(PageText(Output("pdf-daily-report-29-rows.pdf"), 3)
                  .starts_with(lines + " " + lines + " Realizado Por (Cajero) Revisado Por (Supervisor) Leyenda"));
}

TEST(PdfReportTest, RowTintsAndAmountColours) {
  std::vector<domain::Transaction> list = ListedTransactions(6);
  list[0].IsVoided = true;         // voided: red tint, before anything else
  list[2].VoidsTransactionID = 1;  // voids another: blue tint
  list[3].IsVoided = true;         // voided on a shaded position: still red
  list[3].VoidsTransactionID = 2;
  list[5].Category.reset();  // no category: empty cells, red amount
  const fs::path pdf = Output("pdf-selected-transactions-tints.pdf");
  ASSERT_TRUE(kWriter.SelectedTransactionsReport(kCtx, list, pdf, Ana()));
  // The same list gives the same layout as the file, and its row tops say where to sample.
  auto layout = LayoutOf(SelectedTransactionsDocument(list, Ana()));
  ASSERT_TRUE(layout);
  const fs::path png = pdftest::RenderPage(pdf, 1, kDpi);
  pdftest::Render page(png, kDpi);
  ASSERT_TRUE(page.Ok());

  const pdftest::Rgb kNone{255, 255, 255};
  // The order is voided, voiding, even position, plain. Row 4 meets the first three and shows red;
  // rows 2 and 6 are grey by position, and row 5 stays white.
  const pdftest::Rgb tints[] = {{255, 220, 220}, {245, 245, 245}, {220, 230, 255},
                                {255, 220, 220}, {255, 255, 255}, {245, 245, 245}};
  // Row 0 of the layout is the title and row 1 the header, so transaction i is at i + 2.
  EXPECT_EQ(page.At(11, layout->rows[1].top + 1), (pdftest::Rgb{220, 230, 240})) << "header";
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(page.At(11, layout->rows[i + 2].top + 1), tints[i]) << "row " << i + 1;
  }
  // Rows are 10 mm high, so 11 mm below the last top is just past the table.
  EXPECT_EQ(page.At(11, layout->rows.back().top + 11), kNone) << "below the table";

  const auto words = pdftest::PageWords(pdf, 1);
  for (const auto& t : list) {
    const auto line = LineOf(words, t.TransactionNumber);
    ASSERT_GE(line.size(), 2u) << t.TransactionNumber;
    // Counted from the end, because a row without a category has fewer words; the balance comes
    // last and the amount before it.
    const Word& amount = line[line.size() - 2];
    const bool income = t.Category && t.Category->Type == "Ingreso";
    EXPECT_TRUE(InkOf(page, amount, income ? kGreen : kRed)) << t.TransactionNumber << " " << amount.text;
    EXPECT_FALSE(InkOf(page, amount, income ? kRed : kGreen)) << t.TransactionNumber << " " << amount.text;
  }
  std::vector<std::string> last;
  for (const Word& w : LineOf(words, "EGR-202503-0006")) last.push_back(w.text);
  // Removing the category changes the colour but not the stored balance: three sales and three
  // expenses give 150 - 60 = 90.
  EXPECT_EQ(last, (std::vector<std::string>{"2025-03-07", "EGR-202503-0006", "20.00", "$90.00"}));
}

TEST(PdfReportTest, ReconciliationStatement) {
  struct Case {
    const char* file;
    const char* difference;
    int rows;
    std::string summary;
    bool alert;
  };
  const Case kCases[] = {
      {"pdf-reconciliation-difference.pdf", "-0.01", 3,
       "Fecha de Cierre: 2025-03-31 Saldo Calculado (Sistema): $100.00 Saldo Real (Contado): $100.01 "
       "Diferencia: $-0.01 ",
       true},
      {"pdf-reconciliation-balanced-empty.pdf", "0", 0,
       "Fecha de Cierre: 2025-03-31 Saldo Calculado (Sistema): $100.00 Saldo Real (Contado): $100.00 "
       "Diferencia: $0.00 ",
       false},
  };
  for (const auto& c : kCases) {
    const fs::path pdf = Output(c.file);
    auto written = kWriter.ReconciliationStatementReport(kCtx, SampleReconciliation(c.rows, c.difference), pdf, Ana());
    ASSERT_TRUE(written) << c.file << ": " << written.error().Message();
    ExpectFooters(pdf, 1);
    const std::string text = PageText(pdf, 1);
    const std::string want = "Reporte de Reconciliación de Cuenta " + c.summary +
                             "Transacciones Incluidas Fecha No. Categoría Tipo Monto Saldo ";
    EXPECT_TRUE(text.starts_with(want)) << c.file << ":\n" << text;
    if (c.rows > 0) {
      // From 20.00 before the period: +50, -20, +50, the newest row on the calculated balance.
      const auto words = pdftest::PageWords(pdf, 1);
      // The listing's own balances would read 50, 30 and 80, so these figures show that the
      // statement counts from its own start.
      EXPECT_EQ(SaldoOf(words, "ING-202503-0001"), "$70.00") << c.file;
      EXPECT_EQ(SaldoOf(words, "EGR-202503-0002"), "$50.00") << c.file;
      EXPECT_EQ(SaldoOf(words, "ING-202503-0003"), "$100.00") << c.file;
    } else {
      EXPECT_EQ(text.substr(want.size()).find("2025-03-07"), std::string::npos) << "no rows under the header";
    }
    // No other figure on the balanced page reads $0.00, so the search finds the difference itself.
    const auto difference = pdftest::FindWord(pdftest::PageWords(pdf, 1), c.alert ? "$-0.01" : "$0.00");
    ASSERT_TRUE(difference) << c.file;
    pdftest::Render page(pdftest::RenderPage(pdf, 1, kDpi), kDpi);
    EXPECT_EQ(InkOf(page, *difference, kRed), c.alert) << c.file;
  }
}

TEST(PdfReportTest, DailyReportWithoutIncomeEndsItsSummaryAfterTheFinalBalance) {
  const fs::path pdf = Output("pdf-daily-report-without-income.pdf");
  // -50 less 10 closes at -60.00, and the minus sign comes after the dollar sign.
  ASSERT_TRUE(kWriter.DailyReport(kCtx, DailyReportOf(Dec("-50"), {Expense(1, 10, "Arriendo")}), pdf, Ana()));
  const std::string text = PageText(pdf, 1);
  EXPECT_NE(text.find("Saldo Inicial (Apertura): $ -50.00 (+) Ingresos del Día: $ 0.00 (-) Egresos/Gastos del Día: "
                      "$ 10.00 SALDO FINAL (CIERRE): $ -60.00 Detalle de Transacciones"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("ARQUEO"), std::string::npos);
  EXPECT_EQ(SaldoOf(pdftest::PageWords(pdf, 1), "EGR-202503-0001"), "$-60.00");
}

TEST(PdfReportTest, FilesThatCannotBeWrittenFailTheReport) {
  const fs::path missing = Output("no-such-folder") / "reporte.pdf";
  struct Case {
    fs::path path;
    std::string want;
  };
  // The message reaches the caller with no prefix, unlike some of the CSV failures, so one text
  // serves the three reports.
  const Case kCases[] = {
      {missing, "no se pudo crear el archivo " + missing.string() + ": la carpeta o el archivo no existe"},
      {"/dev/full", "no se pudo escribir el archivo /dev/full: el disco está lleno"},
  };
  for (const auto& c : kCases) {
    const base::Status results[] = {
        kWriter.DailyReport(kCtx, SeededDailyReport(), c.path, Ana()),
        kWriter.SelectedTransactionsReport(kCtx, ListedTransactions(2), c.path, Ana()),
        kWriter.ReconciliationStatementReport(kCtx, SampleReconciliation(2, "0"), c.path, Ana()),
    };
    for (const auto& result : results) {
      ASSERT_FALSE(result) << c.path;
      EXPECT_EQ(result.error().Message(), c.want);
    }
  }
}

}  // namespace
}  // namespace sorlen::application::report
