/*
 * Builds the closing row of a RIDE as two boxed columns: additional information on the left,
 * totals on the right. Amounts come as text from the record or from SummarizeTaxes and are printed
 * unparsed; only the tip is read as a number, to decide whether it shows. Every text has a fixed
 * distance from the top of the row, so adding a line means choosing a free position and checking
 * the row's height.
 */
#include "sri/ride_footer.h"

#include <algorithm>
#include <string>

#include "sri/ride_style.h"
#include "sri/ride_values.h"

namespace sorlen::sri {

namespace {

namespace pdf = infrastructure::pdf;

constexpr double kSize = 7;

// Adds one line of the totals box: label and amount share `top`, one 2 mm from the left edge and
// the other 2 mm from the right. Successive lines lie 5 mm apart.
void AddTotal(pdf::Col& col, const std::string& label, const std::string& value, double top, double size = kSize,
              pdf::FontStyle style = kRideRegular) {
  col.components.push_back(RideLeft(label, size, top, 2, style));
  col.components.push_back(RideRight(value, size, top, 2, style));
}

// Width 7 here and 5 for the totals make 12, the same sum as the header's two halves of 6.
pdf::Col InformationHalf() {
  return pdf::Col{7, {RideLeft("Información Adicional", 8, 2, 2, kRideBold)}, RideBox()};
}

// The defaults are what prints for an invoice without payments: this name and no term.
struct Payment {
  std::string name = "Sin Utilización Sistema Financiero";
  std::string term;
};

// Only the first payment shows.
Payment FirstPayment(const std::vector<Pago>& pagos) {
  Payment payment;
  if (pagos.empty()) return payment;
  const Pago& pago = pagos.front();
  payment.name = GetPaymentMethodName(pago.FormaPago);
  // A term needs both its number and its unit; with either missing the line is left out. "30" and
  // "dias" give "Plazo: 30 dias".
  if (!pago.Plazo.empty() && !pago.UnidadTiempo.empty()) {
    payment.term = "Plazo: " + pago.Plazo + " " + pago.UnidadTiempo;
  }
  return payment;
}

}  // namespace

std::vector<pdf::Row> BuildFooter(const Factura& factura) {
  const InfoFactura& info = factura.InfoFactura;
  const TaxSummary taxes = SummarizeTaxes(info.TotalConImpuestos);
  const Payment payment = FirstPayment(info.Pagos);

  pdf::Col left = InformationHalf();
  auto& l = left.components;
  l.push_back(RideLeft("Dirección: " + info.DireccionComprador, kSize, 8, 2));
  // The record carries no buyer's e-mail address: the label stands empty rather than
  // showing another field under it.
  l.push_back(RideLeft("Email: ", kSize, 14, 2));
  l.push_back(RideLeft("Forma de Pago", kSize, 30, 2, kRideBold));
  l.push_back(RideRight("Valor", kSize, 30, 30, kRideBold));
  l.push_back(RideLeft(payment.name, 6, 35, 2));
  l.push_back(RideRight(info.ImporteTotal, kSize, 35, 30));
  if (!payment.term.empty()) l.push_back(RideLeft(payment.term, kSize, 40, 2));

  pdf::Col right{5, {}, RideBox()};
  AddTotal(right, "SUBTOTAL 15%", taxes.Subtotal15, 2);
  AddTotal(right, "SUBTOTAL 0%", taxes.Subtotal0, 7);
  AddTotal(right, "SUBTOTAL NO OBJETO DE IVA", "0.00", 12);
  AddTotal(right, "SUBTOTAL EXENTO DE IVA", "0.00", 17);
  AddTotal(right, "SUBTOTAL SIN IMPUESTOS", info.TotalSinImpuestos, 22);
  AddTotal(right, "TOTAL DESCUENTO", info.TotalDescuento, 27);
  AddTotal(right, "ICE", "0.00", 32);
  AddTotal(right, "IVA 15%", taxes.Iva, 37);
  // Position of the grand total. A tip takes 42 and pushes the total to 47.
  double totalTop = 42;
  // An empty, zero, negative or non-numeric tip counts as none; a positive one prints with the
  // record's own text.
  if (RideNumber(info.Propina) > 0) {
    AddTotal(right, "PROPINA", info.Propina, totalTop);
    totalTop += 5;
  }
  AddTotal(right, "VALOR TOTAL", info.ImporteTotal, totalTop, kSize, kRideBold);

  // Without a tip 42 + 7 = 49, so the minimum of 50 holds; with one 47 + 7 = 54 keeps the total
  // inside the box.
  return {pdf::Row{std::max(50.0, totalTop + 7), {std::move(left), std::move(right)}}};
}

std::vector<pdf::Row> BuildFooterNC(const NotaCredito& notaCredito) {
  const InfoNotaCredito& info = notaCredito.InfoNotaCredito;
  const TaxSummary taxes = SummarizeTaxes(info.TotalConImpuestos);

  pdf::Col left = InformationHalf();
  left.components.push_back(RideLeft("Nota de Crédito generada automáticamente.", kSize, 8, 2));

  pdf::Col right{5, {}, RideBox()};
  AddTotal(right, "SUBTOTAL 15%", taxes.Subtotal15, 2);
  AddTotal(right, "SUBTOTAL 0%", taxes.Subtotal0, 7);
  AddTotal(right, "SUBTOTAL SIN IMPUESTOS", info.TotalSinImpuestos, 12);
  AddTotal(right, "IVA 15%", taxes.Iva, 17);
  AddTotal(right, "VALOR TOTAL", info.ValorModificacion, 22, 8, kRideBold);

  // The height is fixed because this row has no optional lines; its lowest text starts at 22 mm.
  return {pdf::Row{60, {std::move(left), std::move(right)}}};
}

}  // namespace sorlen::sri
