/*
 * Tests the mapping of an annulled sale to a credit-note record, whose fields are texts already
 * formatted for the XML. AnnulledSale makes a sale that carries the key of its invoice, and Map
 * fills in the arguments a test does not care about before calling MapToNotaCredito. Two keys and
 * two dates must be kept apart: the note's own key, number and issue date come in as arguments,
 * while the sale supplies the invoice's key, from which the modified document number is cut, and
 * the invoice's date.
 */
#include "sri/credit_note_mapping.h"

#include <gtest/gtest.h>

#include "sri/access_key.h"
#include "sri/sri_samples.h"

namespace sorlen::sri {
namespace {

using testing::Day;

// The receipt exists even when the key is empty; a test that needs a sale with no receipt at all
// resets it afterwards.
domain::Transaction AnnulledSale(std::string invoiceKey) {
  auto sale = testing::CoffeeSale();
  sale.IsVoided = true;
  sale.ElectronicReceipt.emplace();
  sale.ElectronicReceipt->AccessKey = std::move(invoiceKey);
  sale.ElectronicReceipt->SRIStatus = "AUTORIZADO";
  return sale;
}

// CLAVE-NC does not have the form of a key: the mapper copies it as given and takes the date from
// issueDate, not from the key.
NotaCredito Map(const domain::Transaction& sale, const domain::TaxPayer& customer = testing::FinalConsumer(),
                const domain::Issuer& issuer = testing::SampleIssuer(), std::string_view motivo = "Anulación",
                base::Date issueDate = Day(2025, 6, 20)) {
  return MapToNotaCredito(sale, issuer, customer, "CLAVE-NC", "000000005", motivo, issueDate);
}

TEST(MapToNotaCredito, FixedValuesAndIssuerBlock) {
  auto issuer = testing::SampleIssuer();
  // Ninguno and No are settings for a status that does not apply, and the note must carry them as
  // empty texts, not as these words.
  issuer.RimpeType = "Ninguno";
  issuer.WithholdingAgent = "No";
  const NotaCredito nota = Map(AnnulledSale(testing::SampleKey(Day(2025, 6, 12), "01", "000000123")),
                               testing::FinalConsumer(), issuer);
  EXPECT_EQ(nota.ID, "comprobante");
  EXPECT_EQ(nota.Version, "1.0.0");
  EXPECT_EQ(nota.InfoTributaria.CodDoc, "04");
  EXPECT_EQ(nota.InfoTributaria.TipoEmision, "1");
  EXPECT_EQ(nota.InfoTributaria.ClaveAcceso, "CLAVE-NC");
  EXPECT_EQ(nota.InfoTributaria.Secuencial, "000000005");
  EXPECT_EQ(nota.InfoTributaria.ContribuyenteRimpe, "");
  EXPECT_EQ(nota.InfoTributaria.AgenteRetencion, "");
  const auto& info = nota.InfoNotaCredito;
  EXPECT_EQ(info.CodDocModificado, "01");
  EXPECT_EQ(info.Moneda, "DOLAR");
  EXPECT_EQ(info.ObligadoContabilidad, "SI");
  EXPECT_EQ(info.TipoIdentificacionComprador, "07");
  EXPECT_EQ(info.RazonSocialComprador, "CONSUMIDOR FINAL");
  EXPECT_EQ(info.IdentificacionComprador, "9999999999999");
  // Tax of 15% on 3.50 is 0.525, rounded to 0.53, and 3.50 + 0.53 = 4.03 is the value with tax.
  EXPECT_EQ(info.TotalSinImpuestos, "3.50");
  EXPECT_EQ(info.ValorModificacion, "4.03");
  ASSERT_EQ(info.TotalConImpuestos.size(), 1u);
  EXPECT_EQ(info.TotalConImpuestos[0].CodigoPorcentaje, "4");
  EXPECT_EQ(info.TotalConImpuestos[0].Valor, "0.53");
}

TEST(MapToNotaCredito, ModifiedInvoiceNumberFromAFullKey) {
  struct Case {
    const char* name;
    std::optional<std::string> invoiceKey;
    const char* want;
  };
  // Split as 24 leading digits, establishment, emission point and sequential, so the wanted number
  // is indexes 24-26, 27-29 and 30-38 joined with hyphens. A key of another length gives zeros
  // instead of a number cut at the wrong places.
  const std::string full = "120620250117900123450011" "001" "002" "000000123" "12345678" "1" "7";
  const Case kCases[] = {
      {"49 characters", full, "001-002-000000123"},
      {"no receipt", std::nullopt, "000-000-000000000"},
      {"48 characters", full.substr(0, 48), "000-000-000000000"},
      {"50 characters", full + "0", "000-000-000000000"},
  };
  for (const auto& c : kCases) {
    auto sale = AnnulledSale(c.invoiceKey.value_or(""));
    if (!c.invoiceKey) sale.ElectronicReceipt.reset();
    EXPECT_EQ(Map(sale).InfoNotaCredito.NumDocModificado, c.want) << c.name;
  }
}

TEST(MapToNotaCredito, IssueDateIsTheNotesOwnAndTheSaleDateSupportsIt) {
  // The two dates fall in different years, so the test fails if the sale's date and the note's are
  // swapped.
  auto sale = AnnulledSale(testing::SampleKey(Day(2025, 12, 28), "01", "000000001"));
  sale.TransactionDate = Day(2025, 12, 28);
  const NotaCredito nota = Map(sale, testing::FinalConsumer(), testing::SampleIssuer(), "x", Day(2026, 1, 3));
  EXPECT_EQ(nota.InfoNotaCredito.FechaEmision, "03/01/2026");
  EXPECT_EQ(nota.InfoNotaCredito.FechaEmisionDocSustento, "28/12/2025");
}

// A credit note that keeps the key of an earlier attempt takes its date from that key,
// so a retry on a later day still agrees with the key the authority knows.
TEST(MapToNotaCredito, KeptKeyGivesTheIssueDate) {
  const base::Date firstAttempt = Day(2025, 6, 20);
  const std::string keptKey = testing::SampleKey(firstAttempt, "04", "000000005");
  const auto parts = SplitAccessKey(keptKey);
  // The key might not split and its date might not exist, and both optionals are dereferenced
  // below.
  ASSERT_TRUE(parts && parts->IssueDate());
  const NotaCredito nota = MapToNotaCredito(AnnulledSale(testing::SampleKey(Day(2025, 6, 12), "01", "000000001")),
                                            testing::SampleIssuer(), testing::FinalConsumer(), keptKey,
                                            parts->Sequential, "Anulación", *parts->IssueDate());
  EXPECT_EQ(nota.InfoNotaCredito.FechaEmision, "20/06/2025");
  // Dropping the slashes from 20/06/2025 leaves 20062025, the first eight digits of the key.
  EXPECT_EQ(nota.InfoNotaCredito.FechaEmision.substr(0, 2) + nota.InfoNotaCredito.FechaEmision.substr(3, 2) +
                nota.InfoNotaCredito.FechaEmision.substr(6, 4),
            keptKey.substr(0, 8));
  EXPECT_EQ(nota.InfoTributaria.Secuencial, "000000005");
}

TEST(MapToNotaCredito, ReasonIsOneLineAndNeverEmpty) {
  struct Case {
    const char* motivo;
    const char* want;
  };
  // A line break inside the text becomes a blank, outer white space goes, and a reason left empty
  // gets the stock word. Trimming must come before the test for empty, or the last row would give
  // an empty reason.
  const Case kCases[] = {{"Error en el precio", "Error en el precio"},
                         {"Error en el precio\nsegunda línea", "Error en el precio segunda línea"},
                         {"  Devolución\r\n", "Devolución"},
                         {"", "Corrección"},
                         {" \n ", "Corrección"}};
  for (const auto& c : kCases) {
    EXPECT_EQ(Map(AnnulledSale(""), testing::FinalConsumer(), testing::SampleIssuer(), c.motivo).InfoNotaCredito.Motivo,
              c.want)
        << c.motivo;
  }
}

TEST(MapToNotaCredito, BuyerPlateAndEstablishmentAddress) {
  auto sale = AnnulledSale("");
  sale.PlateNumber = "PBA-1234";
  auto issuer = testing::SampleIssuer();
  issuer.EstablishmentAddress = "";
  auto customer = testing::RucCustomer();
  const NotaCredito nota = Map(sale, customer, issuer);
  EXPECT_EQ(nota.InfoNotaCredito.TipoIdentificacionComprador, "04");
  // The record holds quotes and ampersand as they are; escaping belongs to the marshalling step.
  EXPECT_EQ(nota.InfoNotaCredito.RazonSocialComprador, "Ferretería \"El Martillo\" & Cía.");
  EXPECT_EQ(nota.InfoNotaCredito.DirEstablecimiento, "");
  // The credit-note schema has no plate element.
  EXPECT_EQ(nota.InfoNotaCredito.Placa, "");
}

TEST(MapToNotaCredito, LinesMirrorTheInvoicesWithTheirOwnCodeNames) {
  auto sale = AnnulledSale("");
  auto first = testing::Item("\tCafé\nmolido", 2, 5, 4, 10, 0.5);
  first.ProductCode = "CAF-01";
  first.AuxCode = "7861234500012";
  // The second item is given no product code, and its CodigoInterno must be an empty text.
  sale.Items = {first, testing::Item("Azúcar", 1, 1.2, 0, 1.2)};
  const NotaCredito nota = Map(sale);
  ASSERT_EQ(nota.Detalles.size(), 2u);
  EXPECT_EQ(nota.Detalles[0].CodigoInterno, "CAF-01");
  EXPECT_EQ(nota.Detalles[0].CodigoAdicional, "7861234500012");
  EXPECT_EQ(nota.Detalles[0].Descripcion, "Café molido");
  EXPECT_EQ(nota.Detalles[0].Cantidad, "2.000000");
  EXPECT_EQ(nota.Detalles[0].Descuento, "0.50");
  EXPECT_EQ(nota.Detalles[0].Impuestos.at(0).Valor, "1.50");
  EXPECT_EQ(nota.Detalles[1].CodigoInterno, "");
  EXPECT_EQ(nota.Detalles[1].Impuestos.at(0).CodigoPorcentaje, "0");
  EXPECT_EQ(nota.Version, "1.0.0");
}

TEST(MapToNotaCredito, SixDecimalLinesTakeTheNewerSchemaVersion) {
  struct Case {
    double quantity;
    double unitPrice;
    const char* wantVersion;
  };
  // More than two decimals in either the quantity or the unit price needs 1.1.0: 2.3333 does it
  // through the price and 0.125 through the quantity, while 2.5 x 4.25 stays at 1.0.0. The values
  // decide, not the texts, since a quantity of 2 is also written with six decimals.
  const Case kCases[] = {{2, 5, "1.0.0"}, {2.5, 4.25, "1.0.0"}, {1.5, 2.3333, "1.1.0"}, {0.125, 8, "1.1.0"}};
  for (const auto& c : kCases) {
    auto sale = AnnulledSale("");
    sale.Items = {testing::Item("x", c.quantity, c.unitPrice, 4, 10)};
    EXPECT_EQ(Map(sale).Version, c.wantVersion) << c.quantity << " x " << c.unitPrice;
  }
}

TEST(MapToNotaCredito, SaleWithoutItemsGetsTheInvoicesSingleLine) {
  auto sale = AnnulledSale("");
  // With no items the mapper makes one line of quantity 1 from the sale's description and its
  // amount before tax, so the note still has a line to carry the 0.53 of tax.
  sale.Items.clear();
  sale.Description = "Servicio técnico";
  const NotaCredito nota = Map(sale);
  ASSERT_EQ(nota.Detalles.size(), 1u);
  EXPECT_EQ(nota.Detalles[0].Descripcion, "Servicio técnico");
  EXPECT_EQ(nota.Detalles[0].Cantidad, "1.000000");
  EXPECT_EQ(nota.Detalles[0].PrecioUnitario, "3.500000");
  EXPECT_EQ(nota.Detalles[0].Impuestos.at(0).Valor, "0.53");
}

}  // namespace
}  // namespace sorlen::sri
