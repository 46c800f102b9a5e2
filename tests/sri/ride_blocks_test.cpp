// The RIDE's blocks as rows: heights, column widths, and where each text stands.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sri/ride_client_info.h"
#include "sri/ride_details.h"
#include "sri/ride_footer.h"
#include "sri/ride_header.h"
#include "sri/ride_samples.h"

namespace sorlen::sri {
namespace {

namespace pdf = infrastructure::pdf;
using testing::RideFactura;
using testing::RideNotaCredito;
using testing::SampleAuthDate;

// Stands for "no such text in the row" in the case tables. TopOf returns the same empty optional
// for an absent text, so one EXPECT_EQ checks both whether a line is printed and where it stands.
constexpr std::optional<double> kNone = std::nullopt;

// The text of a row that starts with `prefix`, and the column it stands in.
struct Found {
  // Zero-based index into row.cols, so 0 is the left half of a two-column block and 1 the right
  // half.
  std::size_t col = 0;
  pdf::Text text;
};

// Walks the columns left to right and the components of each in order, and returns a copy of the
// first Text whose value starts with the prefix. Images and barcodes are skipped. When a prefix
// fits several texts the leftmost column wins, so callers that need the whole text, or a later
// match, have to check that themselves.
std::optional<Found> FindText(const pdf::Row& row, std::string_view prefix) {
  for (std::size_t i = 0; i < row.cols.size(); ++i) {
    for (const pdf::Component& component : row.cols[i].components) {
      const auto* text = std::get_if<pdf::Text>(&component);
      if (text != nullptr && text->value.starts_with(prefix)) return Found{i, *text};
    }
  }
  return std::nullopt;
}

// An absent text gives an empty optional instead of 0, so it can't be mistaken for a text that
// stands at top 0.
std::optional<double> TopOf(const pdf::Row& row, std::string_view prefix) {
  const auto found = FindText(row, prefix);
  return found ? std::optional(found->text.props.top) : std::nullopt;
}

// Collecting the widths into one vector lets a test compare the number of columns, their order and
// their sizes at once. The layouts expected here add up to 12, for example 7 + 5 or 2 + 1 + 5 + 2
// + 1 + 1.
std::vector<int> Widths(const pdf::Row& row) {
  std::vector<int> widths;
  for (const pdf::Col& col : row.cols) widths.push_back(col.width);
  return widths;
}

// A cell with no style counts as having no border. The comparison with 0.1 is exact, so a border
// of another thickness fails as well.
bool HasBorder(const std::optional<pdf::CellStyle>& style) { return style && style->border == 0.1; }

// Each of the two optional lines adds 4 to the base height of 90. They fill slots from 85
// downwards, RIMPE first, so the withholding line's position depends on whether RIMPE is present.
TEST(RideHeaderTest, WithholdingAndRimpeLinesGrowTheHeader) {
  struct Case {
    const char* name;
    const char* agente;
    const char* rimpe;
    double height;
    std::optional<double> rimpeTop;
    std::optional<double> agenteTop;
  };
  // With both lines, the height is 90 + 4 + 4 = 98, RIMPE takes 85 and withholding moves to 85 + 4
  // = 89. With withholding alone there is no gap: it takes 85 itself and the height is 94.
  const Case kCases[] = {
      {"neither", "", "", 90, kNone, kNone},
      {"withholding only", "NAC-DNCRASC20-00000001", "", 94, kNone, 85},
      {"RIMPE only", "", "CONTRIBUYENTE RÉGIMEN RIMPE", 94, 85, kNone},
      {"both", "NAC-DNCRASC20-00000001", "CONTRIBUYENTE RÉGIMEN RIMPE", 98, 85, 89},
  };
  for (const auto& c : kCases) {
    Factura factura = RideFactura(1);
    factura.InfoTributaria.AgenteRetencion = c.agente;
    factura.InfoTributaria.ContribuyenteRimpe = c.rimpe;
    NotaCredito nota = RideNotaCredito(1);
    // The credit note gets the same issuer data as the invoice, so one set of expected numbers
    // serves both builders.
    nota.InfoTributaria = factura.InfoTributaria;
    // The braced list holds both results for the length of the loop, and it compiles only while
    // the two builders return the same type.
    for (const auto& rows : {BuildHeader(factura, "", SampleAuthDate(), "1"),
                             BuildHeaderNC(nota, "", SampleAuthDate(), "1")}) {
      // ASSERT leaves the whole test at once, so rows[0] below is not read from an empty result.
      ASSERT_EQ(rows.size(), 1u) << c.name;
      EXPECT_EQ(rows[0].height, c.height) << c.name;
      EXPECT_EQ(TopOf(rows[0], "CONTRIBUYENTE"), c.rimpeTop) << c.name;
      EXPECT_EQ(TopOf(rows[0], "Agente de Retención Resolución No. "), c.agenteTop) << c.name;
      if (c.agenteTop) {
        // The label and the resolution number must form a single Text; the prefix search above
        // would also accept a label with nothing after it.
        EXPECT_EQ(FindText(rows[0], "Agente")->text.value,
                  "Agente de Retención Resolución No. NAC-DNCRASC20-00000001") << c.name;
      }
    }
  }
}

TEST(RideHeaderTest, IssuerHalfAndBoxedAuthorizationHalf) {
  Factura factura = RideFactura(1);
  // The access key is also passed as the authorization number, so the same string has to appear
  // twice in the right-hand column. The check further down counts on that.
  const std::string key = factura.InfoTributaria.ClaveAcceso;
  const auto rows = BuildHeader(factura, "", SampleAuthDate(), key);
  const pdf::Row& row = rows[0];
  EXPECT_EQ(Widths(row), (std::vector<int>{6, 6}));
  // The box belongs to the right column alone: neither the row nor the issuer's column carries a
  // style.
  EXPECT_FALSE(row.style);
  EXPECT_FALSE(row.cols[0].style);
  EXPECT_TRUE(HasBorder(row.cols[1].style));

  // An empty logo path puts this notice in the issuer's column.
  const auto noLogo = FindText(row, "NO TIENE LOGO");
  ASSERT_TRUE(noLogo);
  EXPECT_EQ(noLogo->col, 0u);
  EXPECT_EQ(noLogo->text.props.size, 16);
  EXPECT_EQ(noLogo->text.props.style, pdf::FontStyle::Bold);
  EXPECT_EQ(noLogo->text.props.align, pdf::Align::Center);
  EXPECT_EQ(noLogo->text.props.top, 10);
  EXPECT_EQ(noLogo->text.props.color, (pdf::Color{200, 0, 0}));

  struct Case {
    const char* text;  // the whole text
    std::size_t col;
    double top;
    double size;
    pdf::FontStyle style;
    double left;
  };
  const auto B = pdf::FontStyle::Bold;
  const auto R = pdf::FontStyle::Regular;
  // The tops are absolute positions within the row, not distances from the line above. Moving one
  // line in a builder therefore changes one entry here, unless the lines below it are moved too.
  const Case kCases[] = {
      {"Comercial Andina S.A.", 0, 40, 8, B, 0},
      {"Andina", 0, 45, 8, R, 0},
      {"Dirección Matriz:", 0, 55, 8, B, 0},
      {"Av. Amazonas N34-120 y Av. Naciones Unidas, Quito", 0, 60, 7, R, 0},
      {"Dirección Sucursal:", 0, 68, 8, B, 0},
      {"Av. 6 de Diciembre N24-253, Quito", 0, 73, 7, R, 0},
      {"OBLIGADO A LLEVAR CONTABILIDAD: SI", 0, 80, 8, R, 0},
      {"R.U.C.: 1790012345001", 1, 3, 10, B, 2},
      {"FACTURA", 1, 9, 12, B, 2},
      {"No. 001-002-000000123", 1, 15, 10, R, 2},
      {"NÚMERO DE AUTORIZACIÓN", 1, 22, 8, B, 2},
      {"FECHA Y HORA DE AUTORIZACIÓN", 1, 32, 8, B, 2},
      {"12/06/2025 10:15:30", 1, 36, 8, R, 2},
      {"AMBIENTE: PRUEBAS", 1, 42, 8, R, 2},
      {"EMISIÓN: NORMAL", 1, 48, 8, R, 2},
      {"CLAVE DE ACCESO", 1, 60, 8, B, 2},
  };
  for (const auto& c : kCases) {
    const auto found = FindText(row, c.text);
    ASSERT_TRUE(found) << c.text;
    // FindText matches a prefix, so this comparison is what rejects extra text after the expected
    // words.
    EXPECT_EQ(found->text.value, c.text);
    EXPECT_EQ(found->col, c.col) << c.text;
    EXPECT_EQ(found->text.props.top, c.top) << c.text;
    EXPECT_EQ(found->text.props.size, c.size) << c.text;
    EXPECT_EQ(found->text.props.style, c.style) << c.text;
    EXPECT_EQ(found->text.props.left, c.left) << c.text;
    EXPECT_EQ(found->text.props.align, pdf::Align::Left) << c.text;
  }

  // The authorization number at 26 and the key under the barcode at 82: the same text.
  std::vector<pdf::Text> keyTexts;
  // FindText would stop at the first match, so the column is scanned by hand for texts equal to
  // the key. They are collected in component order, which means the authorization number must be
  // added before the text under the barcode.
  for (const auto& component : row.cols[1].components) {
    if (const auto* text = std::get_if<pdf::Text>(&component); text && text->value == key) keyTexts.push_back(*text);
  }
  // Exactly two matches are required before keyTexts is indexed; a third copy of the key fails
  // too.
  ASSERT_EQ(keyTexts.size(), 2u);
  EXPECT_EQ(keyTexts[0].props.top, 26);
  EXPECT_EQ(keyTexts[0].props.left, 2);
  EXPECT_EQ(keyTexts[1].props.top, 82);
  EXPECT_EQ(keyTexts[1].props.size, 8);
  // The lower copy is centred with both side offsets at 0, unlike the upper one, which starts at
  // left 2.
  EXPECT_EQ(keyTexts[1].props.align, pdf::Align::Center);
  EXPECT_EQ(keyTexts[1].props.left, 0);
  EXPECT_EQ(keyTexts[1].props.right, 0);

  // Points into rows, which lives until the end of the test. If the column held several barcodes,
  // the last one would be checked.
  const pdf::Barcode* barcode = nullptr;
  for (const auto& component : row.cols[1].components) {
    if (const auto* b = std::get_if<pdf::Barcode>(&component)) barcode = b;
  }
  ASSERT_NE(barcode, nullptr);
  EXPECT_EQ(barcode->value, key);
  EXPECT_EQ(barcode->percent, 67);
  EXPECT_EQ(barcode->left, 16);
  EXPECT_EQ(barcode->top, 68);
}

// A non-empty path replaces the notice with an image, and the path must reach the component
// unchanged.
TEST(RideHeaderTest, LogoTakesThePlaceOfTheNoLogoText) {
  const auto rows = BuildHeader(RideFactura(1), "/srv/logos/andina.png", SampleAuthDate(), "1");
  EXPECT_FALSE(FindText(rows[0], "NO TIENE LOGO"));
  // The image must be the first component of the issuer's column. Any other kind of component in
  // front of it makes get_if return null and stops the test at the next check.
  const auto* image = std::get_if<pdf::Image>(&rows[0].cols[0].components.front());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->path, "/srv/logos/andina.png");
  EXPECT_EQ(image->percent, 35);
}

TEST(RideHeaderTest, EnvironmentTwoAloneIsProduction) {
  struct Case {
    const char* ambiente;
    const char* want;
  };
  // The code is compared as an exact string. "02" and "2 " are neither converted to a number nor
  // trimmed, so they print PRUEBAS, as an empty value does.
  const Case kCases[] = {{"2", "AMBIENTE: PRODUCCIÓN"}, {"1", "AMBIENTE: PRUEBAS"}, {"", "AMBIENTE: PRUEBAS"},
                         {"02", "AMBIENTE: PRUEBAS"},    {"2 ", "AMBIENTE: PRUEBAS"}};
  for (const auto& c : kCases) {
    Factura factura = RideFactura(1);
    factura.InfoTributaria.Ambiente = c.ambiente;
    // The quotes in the failure message make the empty value and the trailing space visible.
    EXPECT_EQ(FindText(BuildHeader(factura, "", SampleAuthDate(), "1")[0], "AMBIENTE")->text.value, c.want)
        << '"' << c.ambiente << '"';
  }
}

// The credit note's title takes the same slot, top 9, as FACTURA on the invoice. The key under the
// barcode keeps its top of 82 but is printed at size 7 instead of 8.
TEST(RideHeaderTest, CreditNoteNamesItselfAndPrintsTheKeySmaller) {
  NotaCredito nota = RideNotaCredito(1);
  nota.InfoNotaCredito.DirEstablecimiento = "Local 4, Centro Comercial El Bosque";
  nota.InfoNotaCredito.ObligadoContabilidad = "NO";
  // The row is copied out of the temporary vector, so it stays valid below. Passing "1" as the
  // authorization number leaves the access key in the row once, so the search below finds the copy
  // under the barcode.
  const auto row = BuildHeaderNC(nota, "", SampleAuthDate(), "1")[0];
  EXPECT_EQ(TopOf(row, "NOTA DE CRÉDITO"), 9);
  EXPECT_FALSE(FindText(row, "FACTURA"));
  EXPECT_EQ(TopOf(row, "Local 4, Centro Comercial El Bosque"), 73);
  EXPECT_TRUE(FindText(row, "OBLIGADO A LLEVAR CONTABILIDAD: NO"));
  const auto key = FindText(row, nota.InfoTributaria.ClaveAcceso);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->text.props.top, 82);
  EXPECT_EQ(key->text.props.size, 7);
}

// The first optional line fits at 17 within the base height of 24, whichever of the two it is.
// Only when both are present does the plate drop to 21 and the row grow by 3, to 27.
TEST(RideClientInfoTest, GuideAndPlateStackUnderTheAddress) {
  struct Case {
    const char* name;
    const char* guide;
    const char* plate;
    double height;
    std::optional<double> guideTop;
    std::optional<double> plateTop;
  };
  const Case kCases[] = {
      {"neither", "", "", 24, kNone, kNone},
      {"guide only", "001-001-000000077", "", 24, 17, kNone},
      {"plate only", "", "PBA-1234", 24, kNone, 17},
      {"both", "001-001-000000077", "PBA-1234", 27, 17, 21},
  };
  for (const auto& c : kCases) {
    Factura factura = RideFactura(1);
    factura.InfoFactura.GuiaRemision = c.guide;
    factura.InfoFactura.Placa = c.plate;
    const auto rows = BuildClientInfo(factura);
    ASSERT_EQ(rows.size(), 1u) << c.name;
    const pdf::Row& row = rows[0];
    EXPECT_EQ(row.height, c.height) << c.name;
    EXPECT_EQ(Widths(row), (std::vector<int>{7, 5})) << c.name;
    EXPECT_TRUE(HasBorder(row.style)) << c.name;
    // The prefixes include the label's colon and space, so the tests also pin the punctuation
    // between label and value.
    EXPECT_EQ(TopOf(row, "Guía Remisión: "), c.guideTop) << c.name;
    EXPECT_EQ(TopOf(row, "Placa / Matrícula: "), c.plateTop) << c.name;
  }
}

TEST(RideClientInfoTest, BuyerLinesOfTheInvoice) {
  const pdf::Row row = BuildClientInfo(RideFactura(1))[0];
  struct Case {
    const char* text;
    std::size_t col;
    double top;
    double left;
  };
  // The address stands in the right column at 13, one unit above the issue date at 14 in the left
  // column; the two do not share a baseline.
  const Case kCases[] = {
      {"Razón Social / Nombres y Apellidos: Ferretería \"El Martillo\" & Cía.", 0, 2, 2},
      {"Identificación: 0991234567001", 0, 8, 2},
      {"Fecha Emisión: 12/06/2025", 0, 14, 2},
      {"Dirección: Av. 9 de Octubre 100 y Malecón, Guayaquil", 1, 13, 0},
  };
  for (const auto& c : kCases) {
    const auto found = FindText(row, c.text);
    ASSERT_TRUE(found) << c.text;
    EXPECT_EQ(found->text.value, c.text);
    EXPECT_EQ(found->col, c.col) << c.text;
    EXPECT_EQ(found->text.props.top, c.top) << c.text;
    EXPECT_EQ(found->text.props.left, c.left) << c.text;
    EXPECT_EQ(found->text.props.size, 7) << c.text;
  }
  EXPECT_EQ(FindText(row, "Razón")->text.props.style, pdf::FontStyle::Bold);
}

// Here a plate behaves differently from the invoice: it goes to the right column, right-aligned at
// 12, under the tax number at 8, and makes the row 4 taller (35 to 39). The lines in the left
// column must stay where they are in both cases.
TEST(RideClientInfoTest, CreditNoteNamesTheModifiedInvoice) {
  struct Case {
    const char* plate;
    double height;
    std::optional<double> plateTop;
  };
  const Case kCases[] = {{"", 35, kNone}, {"PBA-1234", 39, 12}};
  for (const auto& c : kCases) {
    NotaCredito nota = RideNotaCredito(1);
    nota.InfoNotaCredito.Placa = c.plate;
    // Set explicitly so that the expected "FACTURA 000-000-000000000" line does not depend on the
    // sample's own number.
    nota.InfoNotaCredito.NumDocModificado = "000-000-000000000";
    const pdf::Row row = BuildClientInfoNC(nota)[0];
    EXPECT_EQ(row.height, c.height) << c.plate;
    EXPECT_TRUE(HasBorder(row.style));
    EXPECT_EQ(Widths(row), (std::vector<int>{7, 5}));
    EXPECT_EQ(TopOf(row, "Placa / Matrícula: "), c.plateTop) << c.plate;
    if (c.plateTop) {
      const auto plate = FindText(row, "Placa / Matrícula: PBA-1234");
      EXPECT_EQ(plate->col, 1u);
      EXPECT_EQ(plate->text.props.align, pdf::Align::Right);
      EXPECT_EQ(plate->text.props.right, 5);
    }

    struct Line {
      const char* text;
      std::size_t col;
      double top;
      double size;
      pdf::Align align;
      double offset;  // left, or right when right-aligned
    };
    const auto L = pdf::Align::Left;
    // A label and its value are separate texts that share a top. At 22, for instance, the label
    // starts at left 2 and the invoice number at left 45. Some entries are just the start of a
    // longer text, so this loop checks position and not the full value.
    const Line kLines[] = {
        {"Razón Social / Nombres y Apellidos: Ferretería", 0, 2, 7, L, 2},
        {"Identificación: 0991234567001", 0, 8, 7, L, 2},
        {"Fecha Emisión: 13/06/2025", 0, 14, 7, L, 2},
        {"------", 0, 19, 5, L, 0},
        {"Comprobante que se modifica:", 0, 22, 7, L, 2},
        {"FACTURA 000-000-000000000", 0, 22, 7, L, 45},
        {"Fecha Emisión (Comprobante a modificar):", 0, 27, 7, L, 2},
        {"12/06/2025", 0, 27, 7, L, 60},
        {"Razón de Modificación:", 0, 32, 7, L, 2},
        {"Devolución de mercadería", 0, 32, 7, L, 35},
        {"R.U.C. / C.I.: 0991234567001", 1, 8, 7, pdf::Align::Right, 5},
    };
    for (const auto& l : kLines) {
      const auto found = FindText(row, l.text);
      ASSERT_TRUE(found) << l.text;
      EXPECT_EQ(found->col, l.col) << l.text;
      EXPECT_EQ(found->text.props.top, l.top) << l.text;
      EXPECT_EQ(found->text.props.size, l.size) << l.text;
      EXPECT_EQ(found->text.props.align, l.align) << l.text;
      // The offset that counts depends on the alignment: left for left-aligned texts, right for
      // right-aligned ones.
      EXPECT_EQ(l.align == L ? found->text.props.left : found->text.props.right, l.offset) << l.text;
    }
    // The separator is an ordinary Text made of 102 hyphens. The loop above saw just its first
    // six, so its length is checked here.
    EXPECT_EQ(FindText(row, "---")->text.value, std::string(102, '-'));
  }
}

TEST(RideDetailsTest, HeadingThenOneBoxedRowPerLine) {
  Factura factura = RideFactura(2);
  factura.Detalles[0].Cantidad = "2.500000";
  factura.Detalles[0].PrecioUnitario = "8.125000";
  factura.Detalles[0].Descuento = "0.500000";
  // 2.5 × 8.125 − 0.5 = 19.8125. The four decimals show that the line total skips the two-decimal
  // formatting applied to quantity, price and discount.
  factura.Detalles[0].PrecioTotalSinImpuesto = "19.8125";  // printed as the record holds it
  factura.Detalles[1].Cantidad = "dos";
  factura.Detalles[1].Descuento = "";
  const auto rows = BuildDetailsRows(factura);
  // One heading plus two lines. The assertion also guards the rows[1] and rows[2] reads below.
  ASSERT_EQ(rows.size(), 3u);

  const pdf::Row& heading = rows[0];
  EXPECT_EQ(heading.height, 8);
  // The data rows below must use the same six widths, or the values would not stand under their
  // headings.
  EXPECT_EQ(Widths(heading), (std::vector<int>{2, 1, 5, 2, 1, 1}));
  ASSERT_TRUE(heading.style);
  EXPECT_EQ(heading.style->border, 0.1);
  EXPECT_EQ(heading.style->background, (pdf::Color{240, 240, 240}));
  struct Cell {
    const char* text;
    pdf::Align align;
    double left;
    double right;
  };
  const auto C = pdf::Align::Center;
  const auto L = pdf::Align::Left;
  const auto R = pdf::Align::Right;
  const Cell kHeadings[] = {{"Cod. Principal", C, 0, 0}, {"Cant.", C, 0, 0},       {"Descripción", L, 2, 0},
                            {"Precio Unitario", R, 0, 2}, {"Desc.", R, 0, 2}, {"Precio Total", R, 0, 2}};
  for (std::size_t i = 0; i < heading.cols.size(); ++i) {
    // at(0) throws on an empty column and std::get throws on a component that is not a Text, so
    // either case fails the test instead of reading something invalid.
    const auto& text = std::get<pdf::Text>(heading.cols[i].components.at(0));
    EXPECT_EQ(text.value, kHeadings[i].text);
    EXPECT_EQ(text.props.align, kHeadings[i].align) << text.value;
    EXPECT_EQ(text.props.left, kHeadings[i].left) << text.value;
    EXPECT_EQ(text.props.right, kHeadings[i].right) << text.value;
    EXPECT_EQ(text.props.top, 1.5) << text.value;
    EXPECT_EQ(text.props.size, 7) << text.value;
    EXPECT_EQ(text.props.style, pdf::FontStyle::Bold) << text.value;
  }

  // 8.125 is exact in binary and lies halfway between 8.12 and 8.13; the expected result is 8.12,
  // so rounding halves up would fail here. The description pointer borrows from factura, which
  // must not be changed before the loop ends.
  const Cell kFirst[] = {{"FER-100", L, 2, 0}, {"2.50", C, 0, 0}, {factura.Detalles[0].Descripcion.c_str(), L, 2, 0},
                         {"8.12", R, 0, 2},    {"0.50", R, 0, 2}, {"19.8125", R, 0, 2}};
  const pdf::Row& first = rows[1];
  EXPECT_EQ(first.height, 6);
  EXPECT_EQ(Widths(first), (std::vector<int>{2, 1, 5, 2, 1, 1}));
  ASSERT_TRUE(first.style);
  EXPECT_EQ(first.style->border, 0.1);
  // Data rows share the heading's border but not its grey background.
  EXPECT_FALSE(first.style->background);
  for (std::size_t i = 0; i < first.cols.size(); ++i) {
    const auto& text = std::get<pdf::Text>(first.cols[i].components.at(0));
    EXPECT_EQ(text.value, kFirst[i].text);
    EXPECT_EQ(text.props.align, kFirst[i].align) << text.value;
    EXPECT_EQ(text.props.left, kFirst[i].left) << text.value;
    EXPECT_EQ(text.props.right, kFirst[i].right) << text.value;
    EXPECT_EQ(text.props.top, 1) << text.value;
    EXPECT_EQ(text.props.size, 7) << text.value;
    // The style is optional, and leaving it unset is accepted as equal to Regular.
    EXPECT_EQ(text.props.style.value_or(pdf::FontStyle::Regular), pdf::FontStyle::Regular) << text.value;
  }
  // Numbers that are not numbers print as zero.
  EXPECT_EQ(std::get<pdf::Text>(rows[2].cols[1].components.at(0)).value, "0.00");
  // An empty discount goes the same way as the word "dos" in the quantity: it prints 0.00 and the
  // row is kept.
  EXPECT_EQ(std::get<pdf::Text>(rows[2].cols[4].components.at(0)).value, "0.00");
}

// With no lines the table still has its heading row, so callers get one row and not an empty
// vector. Three credit note lines give four rows, and the last index, 3, is the third line.
TEST(RideDetailsTest, EmptyAndCreditNoteTables) {
  EXPECT_EQ(BuildDetailsRows(RideFactura(0)).size(), 1u);
  const auto rows = BuildDetailsRowsNC(RideNotaCredito(3));
  ASSERT_EQ(rows.size(), 4u);
  // The credit note names its first column differently from the invoice's "Cod. Principal".
  EXPECT_EQ(std::get<pdf::Text>(rows[0].cols[0].components.at(0)).value, "Cod. Interno");
  EXPECT_EQ(std::get<pdf::Text>(rows[3].cols[0].components.at(0)).value, "FER-102");
  EXPECT_EQ(rows[3].height, 6);
}

// The tip takes over the total's slot at 42 and pushes the total down by 5, to 47, while the
// footer grows by 4, from 50 to 54.
TEST(RideFooterTest, TipMovesTheTotalDownAndGrowsTheFooter) {
  struct Case {
    const char* propina;
    double height;
    std::optional<double> tipTop;
    double totalTop;
  };
  // The line appears for values that read as greater than zero. Empty, non-numeric and negative
  // tips leave the layout untouched, but 0.001 counts as a tip even though it would round to 0.00.
  const Case kCases[] = {
      {"0.00", 50, kNone, 42}, {"0.50", 54, 42, 47}, {"", 50, kNone, 42},
      {"abc", 50, kNone, 42},  {"-1.00", 50, kNone, 42}, {"0.001", 54, 42, 47},
  };
  for (const auto& c : kCases) {
    Factura factura = RideFactura(1);
    factura.InfoFactura.Propina = c.propina;
    const auto rows = BuildFooter(factura);
    ASSERT_EQ(rows.size(), 1u);
    const pdf::Row& row = rows[0];
    EXPECT_EQ(row.height, c.height) << c.propina;
    EXPECT_EQ(TopOf(row, "PROPINA"), c.tipTop) << c.propina;
    EXPECT_EQ(TopOf(row, "VALOR TOTAL"), c.totalTop) << c.propina;
    if (c.tipTop) {
      // The tip prints as the record holds it, right-aligned on the label's line.
      const auto value = FindText(row, c.propina);
      ASSERT_TRUE(value) << c.propina;
      EXPECT_EQ(value->text.props.top, *c.tipTop);
      EXPECT_EQ(value->text.props.align, pdf::Align::Right);
    }
  }
}

TEST(RideFooterTest, InvoiceTotalsAndPayment) {
  Factura factura = RideFactura(1);
  auto& info = factura.InfoFactura;
  // Two entries share percentage code 4. The later one replaces the earlier, so the footer is
  // expected to show 20.00 and 3.00, not the sums 30.00 and 4.50. The totals below follow from
  // that: 20.00 + 3.00 = 23.00, and 23.00 + 3.00 = 26.00.
  info.TotalConImpuestos = {
      {.Codigo = "2", .CodigoPorcentaje = "4", .BaseImponible = "10.00", .Valor = "1.50", .ValorDevolucionIva = ""},
      {.Codigo = "2", .CodigoPorcentaje = "0", .BaseImponible = "3.00", .Valor = "0.00", .ValorDevolucionIva = ""},
      {.Codigo = "2", .CodigoPorcentaje = "4", .BaseImponible = "20.00", .Valor = "3.00", .ValorDevolucionIva = ""}};
  info.TotalSinImpuestos = "23.00";
  info.TotalDescuento = "0.75";
  info.ImporteTotal = "26.00";
  const pdf::Row row = BuildFooter(factura)[0];
  EXPECT_EQ(Widths(row), (std::vector<int>{7, 5}));
  EXPECT_FALSE(row.style);
  EXPECT_TRUE(HasBorder(row.cols[0].style));
  EXPECT_TRUE(HasBorder(row.cols[1].style));

  // Each total: label at left 2 and value right-aligned at right 2, on one top.
  struct Total {
    const char* label;
    const char* value;
    double top;
  };
  // Categories with no entry in the tax list, here the two IVA-free subtotals and ICE, still keep
  // their line and print 0.00. The lines are 5 apart.
  const Total kTotals[] = {
      {"SUBTOTAL 15%", "20.00", 2},          {"SUBTOTAL 0%", "3.00", 7},   {"SUBTOTAL NO OBJETO DE IVA", "0.00", 12},
      {"SUBTOTAL EXENTO DE IVA", "0.00", 17}, {"SUBTOTAL SIN IMPUESTOS", "23.00", 22},
      {"TOTAL DESCUENTO", "0.75", 27},        {"ICE", "0.00", 32},          {"IVA 15%", "3.00", 37},
      {"VALOR TOTAL", "26.00", 42},
  };
  const auto& right = row.cols[1].components;
  // Two texts per total and nothing else, so an extra or dropped line fails here, before the
  // paired indexing below.
  ASSERT_EQ(right.size(), 2 * std::size(kTotals));
  for (std::size_t i = 0; i < std::size(kTotals); ++i) {
    // Labels sit at even positions and their values right after them: the IVA line, i = 7, is read
    // from 14 and 15. Builders must keep adding them in that order.
    const auto& label = std::get<pdf::Text>(right[2 * i]);
    const auto& value = std::get<pdf::Text>(right[2 * i + 1]);
    const Total& want = kTotals[i];
    EXPECT_EQ(label.value, want.label);
    EXPECT_EQ(value.value, want.value) << want.label;
    EXPECT_EQ(label.props.top, want.top) << want.label;
    EXPECT_EQ(value.props.top, want.top) << want.label;
    EXPECT_EQ(label.props.left, 2) << want.label;
    EXPECT_EQ(value.props.align, pdf::Align::Right) << want.label;
    EXPECT_EQ(value.props.right, 2) << want.label;
    EXPECT_EQ(label.props.size, 7) << want.label;
    // Wrapping the label in a string_view compares characters; two plain const char pointers would
    // compare addresses.
    const auto style = std::string_view(want.label) == "VALOR TOTAL" ? pdf::FontStyle::Bold : pdf::FontStyle::Regular;
    EXPECT_EQ(label.props.style, style) << want.label;
    EXPECT_EQ(value.props.style, style) << want.label;
  }

  struct Line {
    const char* text;
    double top;
    double size;
    pdf::Align align;
    double offset;
  };
  const auto L = pdf::Align::Left;
  const auto R = pdf::Align::Right;
  // "26.00" is printed in both columns, as the payment and as the total. The payment is the one
  // found because FindText searches column 0 first. "Email: " has nothing after it, so the label
  // is printed even with no address.
  const Line kLines[] = {
      {"Información Adicional", 2, 8, L, 2},
      {"Dirección: Av. 9 de Octubre 100 y Malecón, Guayaquil", 8, 7, L, 2},
      {"Email: ", 14, 7, L, 2},
      {"Forma de Pago", 30, 7, L, 2},
      {"Valor", 30, 7, R, 30},
      {"OTROS CON UTILIZACION DEL SISTEMA FINANCIERO", 35, 6, L, 2},
      {"26.00", 35, 7, R, 30},
      {"Plazo: 30 dias", 40, 7, L, 2},
  };
  for (const auto& l : kLines) {
    const auto found = FindText(row, l.text);
    ASSERT_TRUE(found) << l.text;
    EXPECT_EQ(found->col, 0u) << l.text;
    EXPECT_EQ(found->text.value, l.text);
    EXPECT_EQ(found->text.props.top, l.top) << l.text;
    EXPECT_EQ(found->text.props.size, l.size) << l.text;
    EXPECT_EQ(found->text.props.align, l.align) << l.text;
    EXPECT_EQ(l.align == L ? found->text.props.left : found->text.props.right, l.offset) << l.text;
  }
}

// Name and term are both read from the first payment, and later entries do not affect them.
TEST(RideFooterTest, PaymentComesFromTheFirstPagoOnly) {
  struct Case {
    const char* name;
    std::vector<Pago> pagos;
    const char* wantName;
    std::optional<std::string> wantTerm;
  };
  // A term needs both its number and its unit to be printed: "30" with no unit gives no Plazo
  // line. Codes are matched as exact text, so "1" is not "01" and falls through to OTROS. An empty
  // list has its own wording, in mixed case, unlike that of code "01".
  const Case kCases[] = {
      {"none", {}, "Sin Utilización Sistema Financiero", std::nullopt},
      {"cash without term", {{"01", "26.00", "", ""}}, "SIN UTILIZACION DEL SISTEMA FINANCIERO", std::nullopt},
      {"term without unit", {{"19", "26.00", "30", ""}}, "TARJETA DE CRÉDITO", std::nullopt},
      {"first of two", {{"16", "20.00", "15", "dias"}, {"01", "6.00", "", ""}}, "TARJETA DE DÉBITO",
       "Plazo: 15 dias"},
      {"unknown code", {{"1", "26.00", "1", "meses"}}, "OTROS", "Plazo: 1 meses"},
  };
  for (const auto& c : kCases) {
    Factura factura = RideFactura(1);
    factura.InfoFactura.Pagos = c.pagos;
    const pdf::Row row = BuildFooter(factura)[0];
    const auto name = FindText(row, c.wantName);
    ASSERT_TRUE(name) << c.name;
    // The full comparison matters for the unknown code, because the prefix "OTROS" would also
    // match the longer name that starts with the same word.
    EXPECT_EQ(name->text.value, c.wantName) << c.name;
    EXPECT_EQ(name->text.props.top, 35) << c.name;
    const auto term = FindText(row, "Plazo: ");
    // Comparing optionals makes an unexpected Plazo line fail just as an absent one does.
    EXPECT_EQ(term ? std::optional(term->text.value) : std::nullopt, c.wantTerm) << c.name;
  }
}

// The credit note has its own footer: height 60, a fixed notice in place of the buyer's details,
// no payment section and five totals where the invoice has nine.
TEST(RideFooterTest, CreditNoteFooterIsFixedAndShowsTheModifiedValue) {
  NotaCredito nota = RideNotaCredito(1);
  nota.InfoNotaCredito.TotalConImpuestos = {
      {.Codigo = "2", .CodigoPorcentaje = "4", .BaseImponible = "10.00", .Valor = "1.50", .ValorDevolucionIva = ""}};
  nota.InfoNotaCredito.TotalSinImpuestos = "10.00";
  // The final total is taken from this field and agrees with the rest: 10.00 + 1.50 = 11.50.
  nota.InfoNotaCredito.ValorModificacion = "11.50";
  const pdf::Row row = BuildFooterNC(nota)[0];
  EXPECT_EQ(row.height, 60);
  EXPECT_EQ(Widths(row), (std::vector<int>{7, 5}));
  EXPECT_TRUE(HasBorder(row.cols[0].style));
  EXPECT_TRUE(HasBorder(row.cols[1].style));
  EXPECT_EQ(TopOf(row, "Información Adicional"), 2);
  EXPECT_EQ(TopOf(row, "Nota de Crédito generada automáticamente."), 8);
  EXPECT_FALSE(FindText(row, "Forma de Pago"));

  const auto& right = row.cols[1].components;
  struct Total {
    const char* label;
    const char* value;
    double top;
    double size;
  };
  // The 0% subtotal is printed as 0.00 although the note has no such tax entry. The last line is
  // set at size 8, one larger than the others.
  const Total kTotals[] = {{"SUBTOTAL 15%", "10.00", 2, 7},
                           {"SUBTOTAL 0%", "0.00", 7, 7},
                           {"SUBTOTAL SIN IMPUESTOS", "10.00", 12, 7},
                           {"IVA 15%", "1.50", 17, 7},
                           {"VALOR TOTAL", "11.50", 22, 8}};
  ASSERT_EQ(right.size(), 2 * std::size(kTotals));
  for (std::size_t i = 0; i < std::size(kTotals); ++i) {
    const auto& label = std::get<pdf::Text>(right[2 * i]);
    const auto& value = std::get<pdf::Text>(right[2 * i + 1]);
    EXPECT_EQ(label.value, kTotals[i].label);
    EXPECT_EQ(value.value, kTotals[i].value) << kTotals[i].label;
    EXPECT_EQ(label.props.top, kTotals[i].top) << kTotals[i].label;
    EXPECT_EQ(value.props.top, kTotals[i].top) << kTotals[i].label;
    EXPECT_EQ(value.props.size, kTotals[i].size) << kTotals[i].label;
    EXPECT_EQ(value.props.right, 2) << kTotals[i].label;
  }
  // The last component is the value of VALOR TOTAL, given the label-then-value order checked
  // above.
  EXPECT_EQ(std::get<pdf::Text>(right.back()).props.style, pdf::FontStyle::Bold);
}

}  // namespace
}  // namespace sorlen::sri
