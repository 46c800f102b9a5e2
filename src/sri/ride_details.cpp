/*
 * Builds the table of document lines for the PDF: a shaded heading, then one row per line in the
 * record's order. Invoice and credit note share one template that receives the code field as a
 * pointer to member, so their tables differ only in the code's heading and value.
 */
#include "sri/ride_details.h"

#include <string>
#include <string_view>

#include "sri/ride_style.h"
#include "sri/ride_values.h"

namespace sorlen::sri {

namespace {

namespace pdf = infrastructure::pdf;

constexpr double kSize = 7;
constexpr pdf::Color kHeadingShade{240, 240, 240};

pdf::Row HeadingRow(std::string_view codeHeading) {
  const double top = 1.5;
  // The widths 2, 1, 5, 2, 1 and 1 add up to 12 and must stay equal to those of the line rows, or
  // the headings no longer stand above their columns.
  return pdf::Row{8,
                  {pdf::Col{2, {RideCentre(std::string(codeHeading), kSize, top, kRideBold)}},
                   pdf::Col{1, {RideCentre("Cant.", kSize, top, kRideBold)}},
                   pdf::Col{5, {RideLeft("Descripción", kSize, top, 2, kRideBold)}},
                   pdf::Col{2, {RideRight("Precio Unitario", kSize, top, 2, kRideBold)}},
                   pdf::Col{1, {RideRight("Desc.", kSize, top, 2, kRideBold)}},
                   pdf::Col{1, {RideRight("Precio Total", kSize, top, 2, kRideBold)}}},
                  pdf::CellStyle{.border = 0.1, .background = kHeadingShade}};
}

// Both documents' lines differ only in the name of their code field.
template <typename Line>
std::vector<pdf::Row> DetailsRows(std::string_view codeHeading, const std::vector<Line>& lines,
                                  std::string Line::*code) {
  // Works for any line type with these field names. An empty list gives the heading row alone.
  std::vector<pdf::Row> rows;
  // One more than the lines, for the heading.
  rows.reserve(lines.size() + 1);
  rows.push_back(HeadingRow(codeHeading));
  const double top = 1;
  for (const Line& line : lines) {
    // Quantity, unit price and discount are reformatted for display, while the line total is shown
    // exactly as the record holds it.
    rows.push_back(pdf::Row{6,
                            {pdf::Col{2, {RideLeft(line.*code, kSize, top, 2)}},
                             pdf::Col{1, {RideCentre(FormatRideNumber(line.Cantidad), kSize, top)}},
                             pdf::Col{5, {RideLeft(line.Descripcion, kSize, top, 2)}},
                             pdf::Col{2, {RideRight(FormatRideNumber(line.PrecioUnitario), kSize, top, 2)}},
                             pdf::Col{1, {RideRight(FormatRideNumber(line.Descuento), kSize, top, 2)}},
                             pdf::Col{1, {RideRight(line.PrecioTotalSinImpuesto, kSize, top, 2)}}},
                            RideBox()});
  }
  return rows;
}

}  // namespace

// The line type is deduced from both the list and the member pointer, so a code field of the other
// document's line type does not compile.
std::vector<pdf::Row> BuildDetailsRows(const Factura& factura) {
  return DetailsRows("Cod. Principal", factura.Detalles, &Detalle::CodigoPrincipal);
}

std::vector<pdf::Row> BuildDetailsRowsNC(const NotaCredito& notaCredito) {
  return DetailsRows("Cod. Interno", notaCredito.Detalles, &DetalleNC::CodigoInterno);
}

}  // namespace sorlen::sri
