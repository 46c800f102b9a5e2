/*
 * Builds an invoice or a credit note from a line count and nothing else, so a test can work out
 * the printed amounts by hand. Lines makes the goods, Sum adds them up, and TaxTotals and
 * MakeDetail turn the results into text, which keeps details and totals in step. Amounts stay
 * whole cents until Money writes them, so no binary rounding comes in. The two picture writers
 * fill one solid colour that can be recognised on a rendered page.
 */
#include "sri/ride_samples.h"

#include <cairo.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "sri/sri_samples.h"

namespace sorlen::sri::testing {

namespace {

struct Line {
  std::string description;
  std::int64_t quantity;
  std::int64_t priceCents;
  bool taxed;
};

// Cents as the mappings write amounts: "1234.50".
std::string Money(std::int64_t cents) {
  // Five cents give 5, padded to 05, hence "0.05". Amounts must be zero or more, as the remainder
  // of a negative number carries a sign of its own.
  std::string fraction = std::to_string(cents % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return std::to_string(cents / 100) + "." + fraction;
}

// Cents with six decimals, as quantities and unit prices are written.
std::string SixDecimals(std::int64_t cents) { return Money(cents) + "0000"; }

const char* const kProducts[] = {"Martillo de uña 16 oz", "Caja de clavos 2\" x 100", "Destornillador plano",
                                 "Cinta métrica 5 m"};

std::vector<Line> Lines(int count) {
  std::vector<Line> lines;
  for (int i = 0; i < count; ++i) {
    // With i = 2 this is three Destornillador plano at 2.25, taxed; with i = 3 it is one Cinta
    // métrica at 2.75, untaxed. The lot number makes each description unique, so a test can find
    // one line on a page.
    lines.push_back({std::string(kProducts[i % 4]) + " (lote " + std::to_string(i + 1) + ")", 1 + i % 3,
                     125 + 50 * i, i % 4 != 3});
  }
  return lines;
}

struct Totals {
  std::int64_t base15 = 0;
  std::int64_t base0 = 0;
  std::int64_t iva = 0;
  std::int64_t total = 0;
};

Totals Sum(const std::vector<Line>& lines) {
  Totals t;
  for (const Line& line : lines) (line.taxed ? t.base15 : t.base0) += line.quantity * line.priceCents;
  // Tax is taken on the sum and rounded half up by the added 50: 1150 x 15 = 17250 becomes 17300,
  // then 173 cents.
  t.iva = (t.base15 * 15 + 50) / 100;
  t.total = t.base15 + t.base0 + t.iva;
  return t;
}

std::vector<TotalImpuesto> TaxTotals(const Totals& t) {
  // Code 4 is the 15 % rate and code 0 the 0 % rate. The second entry is there even when no line
  // is untaxed, with a base of 0.00.
  return {{.Codigo = "2", .CodigoPorcentaje = "4", .BaseImponible = Money(t.base15), .Valor = Money(t.iva),
           .ValorDevolucionIva = ""},
          {.Codigo = "2", .CodigoPorcentaje = "0", .BaseImponible = Money(t.base0), .Valor = "0.00",
           .ValorDevolucionIva = ""}};
}

template <typename Detail>
Detail MakeDetail(const Line& line, int index) {
  Detail detail;
  detail.Descripcion = line.description;
  // SixDecimals takes cents, so a quantity of 3 goes in as 300 and comes out as "3.000000".
  detail.Cantidad = SixDecimals(line.quantity * 100);
  detail.PrecioUnitario = SixDecimals(line.priceCents);
  detail.Descuento = "0.00";
  detail.PrecioTotalSinImpuesto = Money(line.quantity * line.priceCents);
  const std::string code = "FER-" + std::to_string(100 + index);
  // Chosen at compile time, so each instantiation names just the code field of its own record
  // type.
  if constexpr (std::is_same_v<Detail, Detalle>) {
    detail.CodigoPrincipal = code;
  } else {
    detail.CodigoInterno = code;
  }
  return detail;
}

InfoTributaria IssuerBlock(std::string_view codDoc, std::string_view sequential, base::Date date) {
  InfoTributaria info;
  info.Ambiente = "1";
  info.TipoEmision = "1";
  info.RazonSocial = "Comercial Andina S.A.";
  info.NombreComercial = "Andina";
  info.Ruc = "1790012345001";
  // The key is made from the same document code and number that the record shows, and from the
  // issue date, which the callers repeat as text; changing one in a single place would make them
  // disagree.
  info.ClaveAcceso = SampleKey(date, codDoc, sequential);
  info.CodDoc = codDoc;
  info.Estab = "001";
  info.PtoEmi = "002";
  info.Secuencial = sequential;
  info.DirMatriz = "Av. Amazonas N34-120 y Av. Naciones Unidas, Quito";
  return info;
}

constexpr const char* kEstablishment = "Av. 6 de Diciembre N24-253, Quito";
constexpr const char* kBuyer = "Ferretería \"El Martillo\" & Cía.";
constexpr const char* kBuyerId = "0991234567001";

}  // namespace

ZonedTime SampleAuthDate() {
  using namespace std::chrono;
  const auto instant = sys_days{year{2025} / June / 12} + hours{15} + minutes{15} + seconds{30};
  // The instant stays in UTC with the offset beside it; shifting it here as well would count the
  // five hours twice.
  return {time_point_cast<microseconds>(instant), minutes{-5 * 60}};
}

Factura RideFactura(int lines) {
  const auto items = Lines(lines);
  const Totals totals = Sum(items);
  Factura factura;
  factura.InfoTributaria = IssuerBlock("01", "000000123", Day(2025, 6, 12));
  InfoFactura& info = factura.InfoFactura;
  info.FechaEmision = "12/06/2025";
  info.DirEstablecimiento = kEstablishment;
  info.ObligadoContabilidad = "SI";
  info.TipoIdentificacionComprador = "04";
  info.RazonSocialComprador = kBuyer;
  info.IdentificacionComprador = kBuyerId;
  info.DireccionComprador = "Av. 9 de Octubre 100 y Malecón, Guayaquil";
  info.TotalSinImpuestos = Money(totals.base15 + totals.base0);
  info.TotalDescuento = "0.00";
  info.TotalConImpuestos = TaxTotals(totals);
  info.Propina = "0.00";
  info.ImporteTotal = Money(totals.total);
  info.Moneda = "DOLAR";
  info.Pagos = {{.FormaPago = "20", .Total = Money(totals.total), .Plazo = "30", .UnidadTiempo = "dias"}};
  for (int i = 0; i < lines; ++i) factura.Detalles.push_back(MakeDetail<Detalle>(items[i], i));
  return factura;
}

NotaCredito RideNotaCredito(int lines) {
  const auto items = Lines(lines);
  const Totals totals = Sum(items);
  NotaCredito nota;
  nota.InfoTributaria = IssuerBlock("04", "000000045", Day(2025, 6, 13));
  InfoNotaCredito& info = nota.InfoNotaCredito;
  info.FechaEmision = "13/06/2025";
  info.DirEstablecimiento = kEstablishment;
  info.TipoIdentificacionComprador = "04";
  info.RazonSocialComprador = kBuyer;
  info.IdentificacionComprador = kBuyerId;
  info.ObligadoContabilidad = "SI";
  info.CodDocModificado = "01";
  // Has to stay the number RideFactura builds from its establishment, issuing point and sequence.
  info.NumDocModificado = "001-002-000000123";
  info.FechaEmisionDocSustento = "12/06/2025";
  info.TotalSinImpuestos = Money(totals.base15 + totals.base0);
  info.ValorModificacion = Money(totals.total);
  info.Moneda = "DOLAR";
  info.TotalConImpuestos = TaxTotals(totals);
  info.Motivo = "Devolución de mercadería";
  for (int i = 0; i < lines; ++i) nota.Detalles.push_back(MakeDetail<DetalleNC>(items[i], i));
  return nota;
}

void WriteRedPng(const std::filesystem::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 200);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The status is kept and both cairo objects are released before the throw, so a failed write
  // leaks nothing.
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path.string());
}

void WriteBlueJpeg(const std::filesystem::path& path) {
  std::vector<unsigned char> pixels(200 * 300 * 3);
  // Pixels are three bytes in red, green, blue order; starting at 2 fills the blue ones and leaves
  // the rest at zero.
  for (std::size_t i = 2; i < pixels.size(); i += 3) pixels[i] = 255;
  if (stbi_write_jpg(path.c_str(), 200, 300, 3, pixels.data(), 95) == 0) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace sorlen::sri::testing
