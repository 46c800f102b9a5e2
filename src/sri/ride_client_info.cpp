/*
 * Lays out the buyer's block of the PDF as one boxed row with columns of 7 and 5 units. Both
 * documents begin with the same left column; the invoice puts address, guide and plate on the
 * right, while the credit note extends the left side with the modified invoice and the reason.
 * Texts stand at fixed heights, so the row's height must follow the lines shown.
 */
#include "sri/ride_client_info.h"

#include <algorithm>
#include <string>

#include "sri/ride_style.h"

namespace sorlen::sri {

namespace {

namespace pdf = infrastructure::pdf;

constexpr double kSize = 7;

// The three buyer lines that both documents start with.
pdf::Col BuyerColumn(const std::string& name, const std::string& identification, const std::string& issueDate) {
  return pdf::Col{7,
                  {RideLeft("Razón Social / Nombres y Apellidos: " + name, kSize, 2, 2, kRideBold),
                   RideLeft("Identificación: " + identification, kSize, 8, 2),
                   RideLeft("Fecha Emisión: " + issueDate, kSize, 14, 2)}};
}

}  // namespace

std::vector<pdf::Row> BuildClientInfo(const Factura& factura) {
  const InfoFactura& info = factura.InfoFactura;
  pdf::Col right{5, {RideLeft("Dirección: " + info.DireccionComprador, kSize, 13, 0)}};
  // Height of the next optional line. Each one shown moves it down by 4, so the plate stands at 17
  // without a guide and at 21 below one.
  double y = 17;
  if (!info.GuiaRemision.empty()) {
    right.components.push_back(RideLeft("Guía Remisión: " + info.GuiaRemision, kSize, y, 0));
    y += 4;
  }
  if (!info.Placa.empty()) {
    right.components.push_back(RideLeft("Placa / Matrícula: " + info.Placa, kSize, y, 0));
    y += 4;
  }
  const pdf::Col left = BuyerColumn(info.RazonSocialComprador, info.IdentificacionComprador, info.FechaEmision);
  // y ends at 17, 21 or 25; with 2 added that is 19, 23 or 27, so only both lines together exceed
  // the minimum of 24.
  return {pdf::Row{std::max(24.0, y + 2), {left, right}, RideBox()}};
}

std::vector<pdf::Row> BuildClientInfoNC(const NotaCredito& notaCredito) {
  const InfoNotaCredito& info = notaCredito.InfoNotaCredito;
  pdf::Col left = BuyerColumn(info.RazonSocialComprador, info.IdentificacionComprador, info.FechaEmision);
  auto& l = left.components;
  // The dashes part the buyer's lines, which end at 14, from the modified invoice, which starts at
  // 22.
  l.push_back(RideLeft(std::string(102, '-'), 5, 19, 0));
  l.push_back(RideLeft("Comprobante que se modifica:", kSize, 22, 2, kRideBold));
  // Shares its height with the heading before it; only the left offset, 45 against 2, keeps the
  // two apart.
  l.push_back(RideLeft("FACTURA " + info.NumDocModificado, kSize, 22, 45));
  l.push_back(RideLeft("Fecha Emisión (Comprobante a modificar):", kSize, 27, 2, kRideBold));
  l.push_back(RideLeft(info.FechaEmisionDocSustento, kSize, 27, 60));
  l.push_back(RideLeft("Razón de Modificación:", kSize, 32, 2, kRideBold));
  l.push_back(RideLeft(info.Motivo, kSize, 32, 35));

  pdf::Col right{5, {RideRight("R.U.C. / C.I.: " + info.IdentificacionComprador, kSize, 8, 5)}};
  if (!info.Placa.empty()) right.components.push_back(RideRight("Placa / Matrícula: " + info.Placa, kSize, 12, 5));
  return {pdf::Row{info.Placa.empty() ? 35.0 : 39.0, {std::move(left), std::move(right)}, RideBox()}};
}

}  // namespace sorlen::sri
