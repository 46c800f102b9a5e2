/*
 * Builds the invoice record from a stored sale, its issuer and its customer, turning amounts,
 * dates and codes into the text that the marshaller later writes. The buyer, totals and payment
 * block is made here, while the issuer block, the tax totals and the lines come from the shared
 * mapping rules.
 */
#include "sri/invoice_mapping.h"

#include "domain/codes.h"
#include "sri/mapping_rules.h"

namespace sorlen::sri {

namespace {

InfoFactura MapInfoFactura(const domain::Transaction& transaction, const domain::Issuer& issuer,
                           const domain::TaxPayer& customer) {
  std::string address = CleanText(customer.GetDefaultAddress());
  // Cleaning comes first, so an address of blanks alone counts as empty. Other customers keep an
  // empty address, and its element is then omitted.
  if (customer.IsConsumidorFinal() && address.empty()) address = domain::kNoAddress;

  // The sale's discount is summed from its items; without items it stays 0.00, which matches the
  // single line that MapLines then makes.
  double discounts = 0;
  for (const auto& item : transaction.Items) discounts += item.Discount;

  Pago pago;
  pago.FormaPago = transaction.PaymentMethodCode;
  pago.Total = FormatAmount(transaction.Amount);
  // Term and unit are set together or not at all: 30 with no unit stored gives "30" and "dias",
  // while cash or a term of 0 leaves both empty and so omitted.
  if (transaction.PaymentMethodCode != domain::kPaymentCash && transaction.PaymentTerm > 0) {
    pago.Plazo = std::to_string(transaction.PaymentTerm);
    pago.UnidadTiempo = transaction.PaymentTimeUnit.empty() ? "dias" : transaction.PaymentTimeUnit;
  }

  InfoFactura info;
  info.FechaEmision = transaction.TransactionDate.ToLatin();
  info.DirEstablecimiento = CleanText(issuer.EstablishmentAddress);
  info.ObligadoContabilidad = KeepAccountingFlag(issuer);
  info.TipoIdentificacionComprador = BuyerIdentificationType(customer);
  info.GuiaRemision = transaction.RemissionGuide;
  info.RazonSocialComprador = CleanText(customer.Name);
  info.IdentificacionComprador = customer.Identification;
  info.DireccionComprador = std::move(address);
  // The bases before tax: 10 at 0 % and 20 at 15 % give "30.00".
  info.TotalSinImpuestos = FormatAmount(transaction.Subtotal0 + transaction.Subtotal15);
  info.TotalDescuento = FormatAmount(discounts);
  info.TotalConImpuestos = MapTaxTotals(transaction);
  info.Propina = FormatAmount(transaction.TipAmount);
  info.ImporteTotal = FormatAmount(transaction.Amount);
  info.Moneda = "DOLAR";
  info.Placa = transaction.PlateNumber;
  // One payment covers the whole sale, and its total is formatted from the same amount as
  // ImporteTotal, so the two texts agree.
  info.Pagos.push_back(std::move(pago));
  return info;
}

}  // namespace

Factura MapTransactionToFactura(const domain::Transaction& transaction, const domain::Issuer& issuer,
                                const domain::TaxPayer& customer, std::string_view accessKey,
                                std::string_view sequential) {
  Factura factura;
  factura.ID = kDocumentId;
  factura.Version = kFacturaVersion;
  factura.InfoTributaria = MapInfoTributaria(issuer, domain::kReceiptTypeInvoice, accessKey, sequential);
  factura.InfoFactura = MapInfoFactura(transaction, issuer, customer);
  // MapLines returns at least one line, so Detalles is never empty. The lines belong to this loop
  // alone, which lets their texts be moved out.
  for (auto& line : MapLines(transaction)) {
    factura.Detalles.push_back(Detalle{
        .CodigoPrincipal = std::move(line.Codigo),
        .CodigoAuxiliar = std::move(line.CodigoAuxiliar),
        .Descripcion = std::move(line.Descripcion),
        .Cantidad = std::move(line.Cantidad),
        .PrecioUnitario = std::move(line.PrecioUnitario),
        .Descuento = std::move(line.Descuento),
        .PrecioTotalSinImpuesto = std::move(line.PrecioTotalSinImpuesto),
        .DetallesAdicionales = std::nullopt,
        .Impuestos = {std::move(line.Tax)},
    });
  }
  return factura;
}

}  // namespace sorlen::sri
