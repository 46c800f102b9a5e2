#include "sri/credit_note_mapping.h"

#include "domain/codes.h"
#include "sri/access_key.h"
#include "sri/mapping_rules.h"

namespace sorlen::sri {

namespace {

constexpr std::string_view kDefaultMotivo = "Corrección";

// establishment-point-sequential of the annulled invoice, read from its key.
std::string ModifiedInvoiceNumber(const domain::Transaction& annulled) {
  if (annulled.ElectronicReceipt) {
    if (auto parts = SplitAccessKey(annulled.ElectronicReceipt->AccessKey)) {
      return parts->Establishment + "-" + parts->EmissionPoint + "-" + parts->Sequential;
    }
  }
  return "000-000-000000000";
}

InfoNotaCredito MapInfoNotaCredito(const domain::Transaction& annulled, const domain::Issuer& issuer,
                                   const domain::TaxPayer& customer, std::string_view motivo, base::Date issueDate) {
  // The schema takes one line of text, at least one character long.
  std::string reason = CleanText(motivo);
  if (reason.empty()) reason = kDefaultMotivo;

  InfoNotaCredito info;
  info.FechaEmision = issueDate.ToLatin();
  info.DirEstablecimiento = CleanText(issuer.EstablishmentAddress);
  info.TipoIdentificacionComprador = BuyerIdentificationType(customer);
  info.RazonSocialComprador = CleanText(customer.Name);
  info.IdentificacionComprador = customer.Identification;
  info.ObligadoContabilidad = KeepAccountingFlag(issuer);
  info.CodDocModificado = domain::kReceiptTypeInvoice;
  info.NumDocModificado = ModifiedInvoiceNumber(annulled);
  info.FechaEmisionDocSustento = annulled.TransactionDate.ToLatin();
  info.TotalSinImpuestos = FormatAmount(annulled.Subtotal15 + annulled.Subtotal0);
  info.ValorModificacion = FormatAmount(annulled.Amount);
  info.Moneda = "DOLAR";
  info.TotalConImpuestos = MapTaxTotals(annulled);
  info.Motivo = std::move(reason);
  // No plate: the credit-note schema has no element for it.
  return info;
}

}  // namespace

NotaCredito MapToNotaCredito(const domain::Transaction& annulled, const domain::Issuer& issuer,
                             const domain::TaxPayer& customer, std::string_view accessKey,
                             std::string_view sequential, std::string_view motivo, base::Date issueDate) {
  NotaCredito nota;
  nota.ID = kDocumentId;
  nota.Version = kNotaCreditoVersion;
  nota.InfoTributaria = MapInfoTributaria(issuer, domain::kReceiptTypeCreditNote, accessKey, sequential);
  nota.InfoNotaCredito = MapInfoNotaCredito(annulled, issuer, customer, motivo, issueDate);
  // The same lines as the annulled invoice, the one-line form of a sale without items
  // included, so the note never comes out without lines.
  for (auto& line : MapLines(annulled)) {
    // Schema 1.0.0 takes two decimals in quantities and prices; 1.1.0 takes six.
    if (NeedsMoreThanTwoDecimals(line.Cantidad) || NeedsMoreThanTwoDecimals(line.PrecioUnitario)) {
      nota.Version = kNotaCreditoSixDecimalsVersion;
    }
    nota.Detalles.push_back(DetalleNC{
        .CodigoInterno = std::move(line.Codigo),
        .CodigoAdicional = std::move(line.CodigoAuxiliar),
        .Descripcion = std::move(line.Descripcion),
        .Cantidad = std::move(line.Cantidad),
        .PrecioUnitario = std::move(line.PrecioUnitario),
        .Descuento = std::move(line.Descuento),
        .PrecioTotalSinImpuesto = std::move(line.PrecioTotalSinImpuesto),
        .DetallesAdicionales = std::nullopt,
        .Impuestos = {std::move(line.Tax)},
    });
  }
  return nota;
}

}  // namespace sorlen::sri
