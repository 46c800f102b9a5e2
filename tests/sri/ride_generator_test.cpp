/*
 * Generates invoices and credit notes as real PDF files, then reads them back with outside tools:
 * pdfinfo for paper and page count, pdftest for text and word positions, zbarimg for the barcode
 * on a rendering. The records come from the sample builders, so the printed amounts can be checked
 * against sums made by hand. Expected positions are built from block heights in millimetres,
 * counted from the top of the page. The page-break test stops at ComputeLayout and writes no file.
 */
#include "sri/ride_generator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "infrastructure/pdf/pdf_test_tools.h"
#include "sri/ride_document.h"
#include "sri/ride_samples.h"
#include "support/test_env.h"

namespace sorlen::sri {
namespace {

namespace fs = std::filesystem;
namespace pdftest = infrastructure::pdf::pdftest;
using pdftest::Quote;
using pdftest::RunTool;
using testing::RideFactura;
using testing::RideNotaCredito;
using testing::SampleAuthDate;

// Rendering and pixel probing share this value; with two different ones a position in millimetres
// would land on the wrong pixel.
constexpr int kDpi = 300;

fs::path Output(const std::string& name) { return sorlen::testing::TestOutputDir() / name; }

// A page's text with every run of white space as one blank, so a label and the value
// printed beside it read as "label value".
std::string PageText(const fs::path& pdf, int page) {
  std::istringstream in(pdftest::PageText(pdf, page));
  std::string text;
  for (std::string word; in >> word;) text += word + " ";
  return text;
}

// Moves on by one character after a hit, so overlapping hits count as well: "aa" is found twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The defaults match no expectation below, so a line missing from pdfinfo's output fails the test
// instead of passing it.
struct Info {
  bool a4 = false;
  int pages = 0;
};

Info PdfInfo(const fs::path& pdf) {
  std::istringstream out(RunTool("pdfinfo " + Quote(pdf)));
  Info info;
  for (std::string line; std::getline(out, line);) {
    // A4 is 210 x 297 mm; at 72 points to 25.4 mm that gives 595.276 x 841.89. The comparison is
    // on pdfinfo's own text, so its rounding counts too.
    if (line.starts_with("Page size:")) info.a4 = line.find("595.276 x 841.89 pts (A4)") != std::string::npos;
    if (line.starts_with("Pages:")) info.pages = std::stoi(line.substr(6));
  }
  return info;
}

// The first page rendered at 300 dpi beside the PDF.
fs::path RenderFirstPage(const fs::path& pdf) { return pdftest::RenderPage(pdf, 1, kDpi); }

// What zbar reads from a rendering: the access key and a line feed.
std::string ScannedBarcode(const fs::path& png) { return RunTool("zbarimg --raw -q " + Quote(png)); }

void ExpectTexts(const std::string& text, const std::vector<std::string>& wanted, const std::string& what) {
  for (const std::string& w : wanted) {
    EXPECT_NE(text.find(w), std::string::npos) << what << ": \"" << w << "\" in\n" << text;
  }
}

// The top of a word's line: pdftotext boxes a line from its font's ascent, which for these
// faces lies a tenth of the size below the top offset the layout gave the text.
std::optional<double> WordTop(const fs::path& pdf, int page, const std::string& word) {
  const auto found = pdftest::FindWord(pdftest::PageWords(pdf, page), word);
  return found ? std::optional(found->y_min) : std::nullopt;
}

constexpr double kPageTop = 10;
constexpr double kTableTop = kPageTop + 90 + 2 + 24 + 2;  // below header, gap, buyer, gap

// The three lines cost 1 x 1.25, 2 x 1.75 and 3 x 2.25, together 11.50; 15 % of that is 1.725,
// printed as 1.73, and the total is 13.23. All three are taxed, which is why the 0 % subtotal is
// 0.00.
TEST(RideGeneratorTest, ShortInvoiceWithoutLogo) {
  const Factura factura = RideFactura(3);
  const std::string key = factura.InfoTributaria.ClaveAcceso;
  const fs::path path = Output("ride-invoice-short.pdf");
  // The caller hands over a private file of its own; the RIDE replaces its content.
  sorlen::testing::WriteFile(path, std::string(100000, 'x'));
  // Owner-only rights are set before the call and compared after it, so a generator that swapped
  // in a new file with default rights would fail.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);

  const auto done = RideGenerator{}.GenerateFacturaRide(factura, path, "", SampleAuthDate(), key);
  ASSERT_TRUE(done) << done.error().Message();
  EXPECT_EQ(sorlen::testing::ReadFile(path).substr(0, 5), "%PDF-");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  const Info info = PdfInfo(path);
  EXPECT_TRUE(info.a4);
  EXPECT_EQ(info.pages, 1);
  const std::string text = PageText(path, 1);
  ExpectTexts(text,
              {"NO TIENE LOGO", "Comercial Andina S.A.", "Andina", "Dirección Matriz:",
               "Av. Amazonas N34-120 y Av. Naciones Unidas, Quito", "Dirección Sucursal:",
               "Av. 6 de Diciembre N24-253, Quito", "OBLIGADO A LLEVAR CONTABILIDAD: SI", "R.U.C.: 1790012345001",
               "FACTURA", "No. 001-002-000000123", "NÚMERO DE AUTORIZACIÓN", "FECHA Y HORA DE AUTORIZACIÓN",
               "12/06/2025 10:15:30", "AMBIENTE: PRUEBAS", "EMISIÓN: NORMAL", "CLAVE DE ACCESO",
               "Razón Social / Nombres y Apellidos: Ferretería \"El Martillo\" & Cía.",
               "Identificación: 0991234567001", "Fecha Emisión: 12/06/2025",
               "Dirección: Av. 9 de Octubre 100 y Malecón, Guayaquil", "Cod. Principal", "Cant.", "Descripción",
               "Precio Unitario", "Desc.", "Precio Total", "FER-100", "Martillo de uña 16 oz (lote 1)",
               "FER-102 3.00 Destornillador plano (lote 3) 2.25 0.00 6.75", "SUBTOTAL 15% 11.50", "SUBTOTAL 0% 0.00",
               "SUBTOTAL NO OBJETO DE IVA 0.00", "SUBTOTAL EXENTO DE IVA 0.00", "SUBTOTAL SIN IMPUESTOS 11.50",
               "TOTAL DESCUENTO 0.00", "ICE 0.00", "IVA 15% 1.73", "VALOR TOTAL 13.23", "Información Adicional",
               "Email:", "Forma de Pago", "Valor", "OTROS CON UTILIZACION DEL SISTEMA FINANCIERO", "Plazo: 30 dias"},
              "short invoice");
  // The authorization number and the key under the barcode.
  EXPECT_EQ(Count(text, key), 2u) << text;
  EXPECT_EQ(text.find("PROPINA"), std::string::npos);
  EXPECT_EQ(ScannedBarcode(RenderFirstPage(path)), key + "\n");

  // Blocks stack as laid out: the table below header, buyer and gaps, the totals below it.
  struct Case {
    const char* word;
    double top;
  };
  // Heading of 8 mm, three lines of 6 mm and a gap of 2 mm: 128 + 8 + 18 + 2 = 156 mm.
  const double footerTop = kTableTop + 8 + 3 * 6 + 2;
  // Each top is the start of a block plus the text's place inside it. FER-102 is the third line,
  // with two lines of 6 mm above it: 128 + 8 + 12 + 1 = 149 mm. Plazo: sits 40 mm into the footer,
  // at 196 mm.
  const Case kCases[] = {{"R.U.C.:", kPageTop + 3},       {"Razón", kPageTop + 92 + 2},  {"Cod.", kTableTop + 1.5},
                         {"FER-102", kTableTop + 8 + 12 + 1}, {"ICE", footerTop + 32}, {"Plazo:", footerTop + 40}};
  for (const auto& c : kCases) {
    const auto top = WordTop(path, 1, c.word);
    ASSERT_TRUE(top) << c.word;
    EXPECT_NEAR(*top, c.top, 0.6) << c.word;
  }
}

// Above the lines lie 126 mm. With 23 lines the content reaches 126 + 138 = 264 mm and fits the
// 266.9975 mm of a page; the 24th would end at 270 mm, so it moves on and the footer follows it.
TEST(RideGeneratorTest, LongInvoiceContinuesOnASecondPage) {
  const Factura factura = RideFactura(24);
  const fs::path path = Output("ride-invoice-long.pdf");
  const auto done =
      RideGenerator{}.GenerateFacturaRide(factura, path, "", SampleAuthDate(), factura.InfoTributaria.ClaveAcceso);
  ASSERT_TRUE(done) << done.error().Message();
  pdftest::RenderPage(path, 2, kDpi);

  const Info info = PdfInfo(path);
  EXPECT_TRUE(info.a4);
  EXPECT_EQ(info.pages, 2);
  const std::string first = PageText(path, 1);
  const std::string second = PageText(path, 2);
  EXPECT_NE(first.find("(lote 23)"), std::string::npos);
  EXPECT_EQ(first.find("(lote 24)"), std::string::npos);
  EXPECT_EQ(first.find("VALOR TOTAL"), std::string::npos);
  // Nothing repeats on the new page: no header, no table heading.
  EXPECT_NE(second.find("(lote 24)"), std::string::npos) << second;
  EXPECT_NE(second.find("VALOR TOTAL " + factura.InfoFactura.ImporteTotal), std::string::npos) << second;
  EXPECT_EQ(second.find("Cod. Principal"), std::string::npos) << second;
  EXPECT_EQ(second.find("FACTURA"), std::string::npos) << second;
  // Codes start at FER-100, so the 24th line is FER-123. It begins at the top margin with its
  // usual inset of 1 mm.
  const auto top = WordTop(path, 2, "FER-123");
  ASSERT_TRUE(top);
  EXPECT_NEAR(*top, kPageTop + 1, 0.6);
  EXPECT_EQ(ScannedBarcode(RenderFirstPage(path)), factura.InfoTributaria.ClaveAcceso + "\n");
}

// Works on the layout alone, with pairs of line counts on either side of a break. An invoice of 14
// lines needs 126 + 84 + 52 = 262 mm and fits; with 15 it needs 268 mm, so the footer moves. A
// credit note of 11 lines needs 137 + 66 + 62 = 265 mm; a twelfth makes 271 mm.
TEST(RideGeneratorTest, RowsThatDoNotFitMoveWholeToTheNextPage) {
  struct Case {
    const char* name;
    infrastructure::pdf::Document doc;
    int lines;
    int pages;
    int footerPage;
    int lastLinePage;
  };
  const auto invoice = [](int lines) {
    return FacturaRideDocument(RideFactura(lines), "", SampleAuthDate(), "1");
  };
  const auto creditNote = [](int lines) {
    return NotaCreditoRideDocument(RideNotaCredito(lines), "", SampleAuthDate(), "1");
  };
  // Invoice: 90 + 2 + 24 + 2 + 8 mm above the lines, 2 + 50 below, 266.9975 mm a page.
  // Credit note: 90 + 2 + 35 + 2 + 8 above, 2 + 60 below.
  const Case kCases[] = {
      {"invoice, 14 lines", invoice(14), 14, 1, 1, 1},   {"invoice, 15 lines", invoice(15), 15, 2, 2, 1},
      {"invoice, 23 lines", invoice(23), 23, 2, 2, 1},   {"invoice, 24 lines", invoice(24), 24, 2, 2, 2},
      {"credit note, 11 lines", creditNote(11), 11, 1, 1, 1}, {"credit note, 12 lines", creditNote(12), 12, 2, 2, 1},
  };
  for (const auto& c : kCases) {
    const auto layout = c.doc.ComputeLayout();
    ASSERT_TRUE(layout) << c.name << ": " << layout.error().Message();
    // header, gap, buyer, gap, heading, the lines, gap, footer
    ASSERT_EQ(layout->rows.size(), static_cast<std::size_t>(c.lines + 7)) << c.name;
    EXPECT_EQ(layout->page_count, c.pages) << c.name;
    EXPECT_EQ(layout->rows.back().page, c.footerPage) << c.name;
    // Row 4 is the heading, so the last of 14 lines is row 18. The size check above has to come
    // first, or this index could run past the end.
    EXPECT_EQ(layout->rows[4 + static_cast<std::size_t>(c.lines)].page, c.lastLinePage) << c.name;
    // In these cases the 2 mm gap before the footer still fits on the first page, even after 23
    // lines (264 + 2 = 266 mm), so nothing stands above the footer on the second.
    if (c.footerPage > 1 && c.lastLinePage == 1) {
      EXPECT_DOUBLE_EQ(layout->rows.back().top, kPageTop) << c.name << ": the footer starts the new page";
    }
  }
}

// Leaves 16 steps of room in each channel, since JPEG compression and rendering may shift a solid
// colour a little.
bool Near(const pdftest::Rgb& a, const pdftest::Rgb& b) {
  return std::abs(a.red - b.red) <= 16 && std::abs(a.green - b.green) <= 16 && std::abs(a.blue - b.blue) <= 16;
}

TEST(RideGeneratorTest, LogosScaleIntoTheHeadersCorner) {
  const pdftest::Rgb kWhite{255, 255, 255};
  struct Case {
    const char* name;
    const char* logo;
    void (*write)(const fs::path&);
    const char* pdf;
    pdftest::Rgb colour;
    double width;   // 35 % of the largest fit in the 95 x 90 mm cell
    double height;
  };
  const Case kCases[] = {
      // 300 x 200 px fits 95 x 63.33 mm; 200 x 300 px fits 60 x 90 mm.
      {"PNG", "ride-logo-red.png", &testing::WriteRedPng, "ride-invoice-png-logo.pdf", {255, 0, 0}, 33.25, 22.17},
      {"JPEG", "ride-logo-blue.jpeg", &testing::WriteBlueJpeg, "ride-invoice-jpeg-logo.pdf", {0, 0, 255}, 21, 31.5},
  };
  for (const auto& c : kCases) {
    const fs::path logo = Output(c.logo);
    c.write(logo);
    const Factura factura = RideFactura(3);
    const fs::path path = Output(c.pdf);
    const auto done =
        RideGenerator{}.GenerateFacturaRide(factura, path, logo, SampleAuthDate(), factura.InfoTributaria.ClaveAcceso);
    ASSERT_TRUE(done) << c.name << ": " << done.error().Message();
    EXPECT_EQ(PdfInfo(path).pages, 1) << c.name;
    EXPECT_EQ(PageText(path, 1).find("NO TIENE LOGO"), std::string::npos) << c.name;
    const fs::path png = RenderFirstPage(path);
    EXPECT_EQ(ScannedBarcode(png), factura.InfoTributaria.ClaveAcceso + "\n") << c.name;

    pdftest::Render page(png, kDpi);
    ASSERT_TRUE(page.Ok()) << c.name;
    const double x = kPageTop;
    const double y = kPageTop;
    EXPECT_TRUE(Near(page.At(x + 0.5, y + 0.5), c.colour)) << c.name << " top-left";
    EXPECT_TRUE(Near(page.At(x + c.width - 0.5, y + c.height - 0.5), c.colour)) << c.name << " bottom-right";
    EXPECT_TRUE(Near(page.At(x + c.width + 0.5, y + 1), kWhite)) << c.name << " right of the logo";
    EXPECT_TRUE(Near(page.At(x + 1, y + c.height + 0.5), kWhite)) << c.name << " below the logo";
  }
}

// A logo that is named but can't be loaded leaves an error text on the page, unlike an empty path,
// which prints NO TIENE LOGO. Both rounds write the same PDF, and its text is read before the next
// round replaces it.
TEST(RideGeneratorTest, UnreadableLogoStillYieldsTheRide) {
  const fs::path gif = Output("ride-logo.gif");
  sorlen::testing::WriteFile(gif, "GIF89a");
  for (const fs::path& logo : {Output("ride-logo-missing.png"), gif}) {
    const Factura factura = RideFactura(1);
    const fs::path path = Output("ride-invoice-bad-logo.pdf");
    const auto done = RideGenerator{}.GenerateFacturaRide(factura, path, logo, SampleAuthDate(), "1");
    ASSERT_TRUE(done) << logo << ": " << done.error().Message();
    const std::string text = PageText(path, 1);
    EXPECT_NE(text.find("could not load image"), std::string::npos) << logo;
    EXPECT_EQ(text.find("NO TIENE LOGO"), std::string::npos) << logo;
    EXPECT_NE(text.find("VALOR TOTAL"), std::string::npos) << logo;
  }
}

TEST(RideGeneratorTest, CreditNote) {
  NotaCredito nota = RideNotaCredito(3);
  // The sample says 1, printed as PRUEBAS; 2 must print as PRODUCCIÓN.
  nota.InfoTributaria.Ambiente = "2";
  // The plate adds a line of 4 mm to the buyer block, which grows from 35 to 39 mm; the table
  // position checked at the end depends on it.
  nota.InfoNotaCredito.Placa = "PBA-1234";
  const std::string key = nota.InfoTributaria.ClaveAcceso;
  const fs::path path = Output("ride-credit-note.pdf");
  const auto done = RideGenerator{}.GenerateNotaCreditoRide(nota, path, "", SampleAuthDate(), key);
  ASSERT_TRUE(done) << done.error().Message();

  const Info info = PdfInfo(path);
  EXPECT_TRUE(info.a4);
  EXPECT_EQ(info.pages, 1);
  const std::string text = PageText(path, 1);
  ExpectTexts(text,
              {"NO TIENE LOGO", "R.U.C.: 1790012345001", "NOTA DE CRÉDITO", "No. 001-002-000000045",
               "12/06/2025 10:15:30", "AMBIENTE: PRODUCCIÓN", "EMISIÓN: NORMAL", "CLAVE DE ACCESO",
               "Razón Social / Nombres y Apellidos: Ferretería \"El Martillo\" & Cía.", "Fecha Emisión: 13/06/2025",
               "R.U.C. / C.I.: 0991234567001", "Placa / Matrícula: PBA-1234", std::string(102, '-'),
               "Comprobante que se modifica: FACTURA 001-002-000000123",
               "Fecha Emisión (Comprobante a modificar): 12/06/2025", "Razón de Modificación: Devolución de mercadería",
               "Cod. Interno", "FER-101", "SUBTOTAL 15% 11.50", "SUBTOTAL 0% 0.00", "SUBTOTAL SIN IMPUESTOS 11.50",
               "IVA 15% 1.73", "VALOR TOTAL 13.23", "Información Adicional",
               "Nota de Crédito generada automáticamente."},
              "credit note");
  EXPECT_EQ(Count(text, key), 2u) << text;
  // FACTURA by itself does occur, as the kind of the modified document. With No. behind it, it
  // would be an invoice's title.
  for (const char* absent : {"FACTURA No.", "Forma de Pago", "PROPINA", "ICE", "Guía Remisión"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  EXPECT_EQ(ScannedBarcode(RenderFirstPage(path)), key + "\n");

  const double tableTop = kPageTop + 90 + 2 + 39 + 2;
  const auto top = WordTop(path, 1, "Cod.");
  ASSERT_TRUE(top);
  EXPECT_NEAR(*top, tableTop + 1.5, 0.6);
}

// The parent folder does not exist, so the file can't be created. Both kinds of document must pass
// the error on with the same beginning.
TEST(RideGeneratorTest, AFileThatCannotBeWrittenFailsWithTheSavingError) {
  const fs::path path = Output("no-such-folder") / "ride.pdf";
  const auto invoice = RideGenerator{}.GenerateFacturaRide(RideFactura(1), path, "", SampleAuthDate(), "1");
  const auto note = RideGenerator{}.GenerateNotaCreditoRide(RideNotaCredito(1), path, "", SampleAuthDate(), "1");
  for (const auto& result : {invoice, note}) {
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().Message().starts_with("no se pudo crear el archivo"))
        << result.error().Message();
  }
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace sorlen::sri
