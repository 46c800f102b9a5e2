/*
 * Maps variations of a sample sale to a Factura record and checks its text fields, before any XML
 * is written. Each test takes fresh samples, changes the few fields its rule depends on and reads
 * back the result, mostly through one helper with a fixed key and number. Two ideas run through
 * the cases: totals are copied from the stored sale instead of being worked out from the lines,
 * and the tax of a line follows its own rate code. Texts that end up blank become empty strings,
 * while absent blocks stay without a value.
 */
#include "sri/invoice_mapping.h"

#include <gtest/gtest.h>

#include "sri/sri_samples.h"

namespace sorlen::sri {
namespace {

using testing::Address;

// Serves the tests that don't look at the key or the number, hence the placeholder "CLAVE". The
// issuer moves to the end, unlike in the mapping's own signature, so that it can be left out.
Factura Map(const domain::Transaction& sale, const domain::TaxPayer& customer,
            const domain::Issuer& issuer = testing::SampleIssuer()) {
  return MapTransactionToFactura(sale, issuer, customer, "CLAVE", "000000001");
}

TEST(MapTransactionToFactura, IssuerBlockAndFixedValues) {
  auto issuer = testing::SampleIssuer();
  // A tab or line feed becomes one blank, a carriage return vanishes and the ends are trimmed, so
  // "\r\n" before "S.A." leaves a single blank.
  issuer.BusinessName = "  Comercial\tAndina\r\nS.A. ";
  // A trade name of one blank is trimmed to an empty text, which the writer later leaves out.
  issuer.TradeName = " ";
  issuer.Environment = 2;
  issuer.KeepAccounting = false;
  // Calls the mapping directly because this test needs a recognisable key and number, to show that
  // both arrive unchanged.
  const Factura factura = MapTransactionToFactura(testing::CoffeeSale(), issuer, testing::FinalConsumer(),
                                                  "1206202501179001234500210010020000000011234567815", "000000042");
  const auto& info = factura.InfoTributaria;
  EXPECT_EQ(factura.ID, "comprobante");
  EXPECT_EQ(factura.Version, "1.1.0");
  EXPECT_EQ(info.Ambiente, "2");
  EXPECT_EQ(info.TipoEmision, "1");
  EXPECT_EQ(info.RazonSocial, "Comercial Andina S.A.");
  EXPECT_EQ(info.NombreComercial, "");
  EXPECT_EQ(info.Ruc, "1790012345001");
  EXPECT_EQ(info.ClaveAcceso, "1206202501179001234500210010020000000011234567815");
  EXPECT_EQ(info.CodDoc, "01");
  EXPECT_EQ(info.Estab, "001");
  EXPECT_EQ(info.PtoEmi, "002");
  EXPECT_EQ(info.Secuencial, "000000042");
  EXPECT_EQ(factura.InfoFactura.ObligadoContabilidad, "NO");
  EXPECT_EQ(factura.InfoFactura.Moneda, "DOLAR");
  EXPECT_EQ(factura.InfoFactura.FechaEmision, "12/06/2025");
  // The block must have no value at all; an empty list would be a different state.
  EXPECT_FALSE(factura.Reembolsos.has_value());
}

// Two independent texts of the issuer block are covered: the legend chosen from the RIMPE type,
// and the withholding number, which is copied unless it is empty or "No".
TEST(MapTransactionToFactura, RimpeLegendAndWithholdingAgent) {
  struct Case {
    const char* rimpe;
    const char* withholding;
    const char* wantRimpe;
    const char* wantWithholding;
  };
  // A type that already holds the full legend maps to itself, so issuers stored either way give
  // the same document.
  const Case kCases[] = {
      {"Ninguno", "No", "", ""},
      {"", "", "", ""},
      {"Emprendedor", "", "CONTRIBUYENTE RÉGIMEN RIMPE", ""},
      {"Negocio Popular", "", "CONTRIBUYENTE NEGOCIO POPULAR - RÉGIMEN RIMPE", ""},
      {"CONTRIBUYENTE RÉGIMEN RIMPE", "", "CONTRIBUYENTE RÉGIMEN RIMPE", ""},
      {"Ninguno", "12345678", "", "12345678"},
  };
  for (const auto& c : kCases) {
    auto issuer = testing::SampleIssuer();
    issuer.RimpeType = c.rimpe;
    issuer.WithholdingAgent = c.withholding;
    const Factura factura = Map(testing::CoffeeSale(), testing::FinalConsumer(), issuer);
    EXPECT_EQ(factura.InfoTributaria.ContribuyenteRimpe, c.wantRimpe) << c.rimpe;
    EXPECT_EQ(factura.InfoTributaria.AgenteRetencion, c.wantWithholding) << c.withholding;
  }
}

// The buyer's type and address are decided separately. Type "07" belongs to the exact
// identification of thirteen nines. The address is the first one marked as default, or the first
// of the list when none is marked, and is cleaned afterwards.
TEST(MapTransactionToFactura, BuyerTypeAndAddress) {
  struct Case {
    const char* name;
    domain::TaxPayer customer;
    const char* wantType;
    const char* wantAddress;
  };
  // Takes the customer by value, so the shared cedula record keeps its empty address list from one
  // row to the next.
  auto withAddresses = [](domain::TaxPayer customer, std::vector<domain::TaxPayerAddress> addresses) {
    customer.Addresses = std::move(addresses);
    return customer;
  };
  domain::TaxPayer cedula;
  cedula.Identification = "1712345678";
  cedula.IdentificationType = "05";
  cedula.Name = "Ana Pérez";
  domain::TaxPayer almostFinal = testing::FinalConsumer();
  // The trailing blank is the point of this record: the comparison doesn't trim, so the buyer
  // keeps type "05".
  almostFinal.Identification = "9999999999999 ";
  almostFinal.IdentificationType = "05";
  // What a blank address gives depends on the buyer: "S/N" for the final consumer, an empty text
  // for the cedula. A customer with no address at all gets "S/N" in either case, as the first and
  // last rows show.
  const Case kCases[] = {
      {"final consumer without address", testing::FinalConsumer(), "07", "S/N"},
      {"final consumer with a default address",
       withAddresses(testing::FinalConsumer(), {Address("Calle Larga 5-12, Cuenca", true)}), "07",
       "Calle Larga 5-12, Cuenca"},
      {"final consumer whose address is blank", withAddresses(testing::FinalConsumer(), {Address(" \t", true)}), "07",
       "S/N"},
      {"cedula whose only address is empty", withAddresses(cedula, {Address("", false)}), "05", ""},
      {"second of two defaults after a non-default",
       withAddresses(cedula, {Address("uno", false), Address("dos", true), Address("tres", true)}), "05", "dos"},
      {"first when none is default", withAddresses(cedula, {Address("uno", false), Address("dos", false)}), "05",
       "uno"},
      {"cleaned address", withAddresses(cedula, {Address("\tAv. Loja\ny Remigio\r ", true)}), "05",
       "Av. Loja y Remigio"},
      {"nines with a blank is no final consumer", almostFinal, "05", "S/N"},
  };
  for (const auto& c : kCases) {
    const Factura factura = Map(testing::CoffeeSale(), c.customer);
    EXPECT_EQ(factura.InfoFactura.TipoIdentificacionComprador, c.wantType) << c.name;
    EXPECT_EQ(factura.InfoFactura.DireccionComprador, c.wantAddress) << c.name;
    // The identification is copied as it stands, even with the trailing blank of the last row.
    EXPECT_EQ(factura.InfoFactura.IdentificacionComprador, c.customer.Identification) << c.name;
  }
}

// Term and unit appear together or not at all. They need a method other than "01" and a term above
// zero; a missing unit then becomes "dias".
TEST(MapTransactionToFactura, PaymentTermOnlyOffCashAndWhenPositive) {
  struct Case {
    const char* method;
    std::int64_t term;
    const char* unit;
    const char* wantPlazo;
    const char* wantUnit;
  };
  // With method "20" and no unit, a term of 30 gives "30" and "dias", while 0 and -5 leave both
  // texts empty, even when a unit is stored.
  const Case kCases[] = {
      {"01", 30, "dias", "", ""},
      {"20", 30, "", "30", "dias"},
      {"20", 0, "dias", "", ""},
      {"19", 2, "meses", "2", "meses"},
      {"20", -5, "", "", ""},
  };
  for (const auto& c : kCases) {
    auto sale = testing::CoffeeSale();
    sale.PaymentMethodCode = c.method;
    sale.PaymentTerm = c.term;
    sale.PaymentTimeUnit = c.unit;
    const Factura factura = Map(sale, testing::FinalConsumer());
    // A fatal check, since the next line reads the first payment and would run past the end of an
    // empty list.
    ASSERT_EQ(factura.InfoFactura.Pagos.size(), 1u);
    const Pago& pago = factura.InfoFactura.Pagos[0];
    EXPECT_EQ(pago.FormaPago, c.method);
    EXPECT_EQ(pago.Total, "4.03");
    EXPECT_EQ(pago.Plazo, c.wantPlazo) << c.method << " " << c.term;
    EXPECT_EQ(pago.UnidadTiempo, c.wantUnit) << c.method << " " << c.term;
  }
}

// Rate code 4 is taxed at 15 %: 2 x 5 = 10.00 gives 1.50. The other codes tried here all come out
// as code "0" with no tax, though their base of 10.00 is still printed.
TEST(MapTransactionToFactura, LineTaxDependsOnlyOnRate15) {
  struct Case {
    std::int64_t rate;
    const char* wantCode;
    const char* wantTarifa;
    const char* wantValor;
  };
  const Case kCases[] = {{4, "4", "15", "1.50"}, {0, "0", "0", "0.00"}, {2, "0", "0", "0.00"},
                         {6, "0", "0", "0.00"},  {7, "0", "0", "0.00"}, {10, "0", "0", "0.00"}};
  for (const auto& c : kCases) {
    auto issuer = testing::SampleIssuer();
    issuer.DefaultTaxRate = 10;  // the issuer's default never decides a line
    auto sale = testing::CoffeeSale();
    // Replaces the sample's lines but leaves its stored subtotals alone, so the expected 1.50 has
    // to come from the line itself.
    sale.Items = {testing::Item("Producto", 2, 5, c.rate, 10)};
    const Factura factura = Map(sale, testing::FinalConsumer(), issuer);
    ASSERT_EQ(factura.Detalles.size(), 1u);
    const Detalle& line = factura.Detalles[0];
    // Quantities and unit prices carry six decimals, amounts two.
    EXPECT_EQ(line.Cantidad, "2.000000") << c.rate;
    EXPECT_EQ(line.PrecioUnitario, "5.000000") << c.rate;
    EXPECT_EQ(line.PrecioTotalSinImpuesto, "10.00") << c.rate;
    ASSERT_EQ(line.Impuestos.size(), 1u);
    // The tax code stays "2" even for an untaxed line; the percentage code tells the rates apart.
    EXPECT_EQ(line.Impuestos[0].Codigo, "2") << c.rate;
    EXPECT_EQ(line.Impuestos[0].CodigoPorcentaje, c.wantCode) << c.rate;
    EXPECT_EQ(line.Impuestos[0].Tarifa, c.wantTarifa) << c.rate;
    EXPECT_EQ(line.Impuestos[0].BaseImponible, "10.00") << c.rate;
    EXPECT_EQ(line.Impuestos[0].Valor, c.wantValor) << c.rate;
  }
}

// Cleaning a description replaces tabs and line breaks but doesn't squeeze blanks: the double
// blanks around "de" survive.
TEST(MapTransactionToFactura, LineTextsAndCodes) {
  auto sale = testing::CoffeeSale();
  // The figures agree with each other: 1.5 x 7.333333 - 0.5 is 10.50 once rounded to cents.
  auto item = testing::Item("\tCafé\nmolido  de  altura\r", 1.5, 7.333333, 4, 10.5, 0.5);
  item.ProductCode = "CAF-01";
  item.AuxCode = "";
  sale.Items = {item};
  const Factura factura = Map(sale, testing::FinalConsumer());
  ASSERT_EQ(factura.Detalles.size(), 1u);
  const Detalle& line = factura.Detalles[0];
  EXPECT_EQ(line.Descripcion, "Café molido  de  altura");
  EXPECT_EQ(line.CodigoPrincipal, "CAF-01");
  EXPECT_EQ(line.CodigoAuxiliar, "");
  EXPECT_EQ(line.Cantidad, "1.500000");
  EXPECT_EQ(line.PrecioUnitario, "7.333333");
  EXPECT_EQ(line.Descuento, "0.50");
  EXPECT_FALSE(line.DetallesAdicionales.has_value());
}

// Each subtotal other than zero yields one total, the 15 % one first. The sample's lines stay the
// same in all rows, so the totals can't have been summed from them.
TEST(MapTransactionToFactura, TaxTotalsFromTheStoredSubtotals) {
  struct Case {
    const char* name;
    double subtotal15;
    double subtotal0;
    double tax;
    std::vector<std::pair<std::string, std::string>> want;  // code, base
  };
  const Case kCases[] = {
      {"only 15 %", 10, 0, 1.5, {{"4", "10.00"}}},
      {"only 0 %", 0, 7.25, 0, {{"0", "7.25"}}},
      {"both, 15 % first", 10, 7.25, 1.5, {{"4", "10.00"}, {"0", "7.25"}}},
      // The schema needs one total: a sale without any base gets the 0 % one.
      {"neither", 0, 0, 0, {{"0", "0.00"}}},
  };
  for (const auto& c : kCases) {
    auto sale = testing::CoffeeSale();
    sale.Subtotal15 = c.subtotal15;
    sale.Subtotal0 = c.subtotal0;
    sale.TaxAmount = c.tax;
    const auto totals = Map(sale, testing::FinalConsumer()).InfoFactura.TotalConImpuestos;
    // Stops the test on a different count, because the loop uses one index for both lists.
    ASSERT_EQ(totals.size(), c.want.size()) << c.name;
    for (std::size_t i = 0; i < totals.size(); ++i) {
      EXPECT_EQ(totals[i].Codigo, "2") << c.name;
      EXPECT_EQ(totals[i].CodigoPorcentaje, c.want[i].first) << c.name;
      EXPECT_EQ(totals[i].BaseImponible, c.want[i].second) << c.name;
      // The stored tax goes to the 15 % total as a whole; the 0 % total prints "0.00".
      EXPECT_EQ(totals[i].Valor, c.want[i].first == "4" ? "1.50" : "0.00") << c.name;
    }
  }
}

// The amount is deliberately not the sum of its parts: 100 + 20.5 + 15 is 135.50, yet 137.50 must
// be printed. The total before tax is the sum of the two subtotals, 120.50.
TEST(MapTransactionToFactura, TotalsAreTheSaleAsStored) {
  auto sale = testing::CoffeeSale();
  sale.Subtotal15 = 100;
  sale.Subtotal0 = 20.5;
  sale.TaxAmount = 15;
  sale.Amount = 137.5;
  sale.TipAmount = 0;
  sale.Items = {testing::Item("a", 1, 1, 4, 1, 0.25), testing::Item("b", 1, 1, 0, 1, 1.25)};
  const InfoFactura info = Map(sale, testing::FinalConsumer()).InfoFactura;
  EXPECT_EQ(info.TotalSinImpuestos, "120.50");
  // The discount is the one total here that does come from the lines: 0.25 + 1.25 = 1.50.
  EXPECT_EQ(info.TotalDescuento, "1.50");
  EXPECT_EQ(info.Propina, "0.00");
  EXPECT_EQ(info.ImporteTotal, "137.50");

  // Without lines the discount sum is zero and is still printed.
  sale.Items.clear();
  EXPECT_EQ(Map(sale, testing::FinalConsumer()).InfoFactura.TotalDescuento, "0.00");
}

// The invented line has quantity 1, the sale's description, and the sum of both subtotals as price
// and base: 20 + 5 = 25.
TEST(MapTransactionToFactura, SaleWithoutItemsBecomesOneLine) {
  struct Case {
    double tax;
    const char* wantCode;
    const char* wantTarifa;
    const char* wantValor;
  };
  // The stored tax picks the rate. In the first row it is 0, so the line gets code "0" despite a
  // 15 % subtotal of 20. In the second it is 3 and printed as "3.00", where 15 % of 25 would have
  // been 3.75.
  for (const auto& c : {Case{0, "0", "0", "0.00"}, Case{3, "4", "15", "3.00"}}) {
    auto sale = testing::CoffeeSale();
    sale.Items.clear();
    sale.Description = "\tServicio de\nmantenimiento ";
    sale.Subtotal15 = 20;
    sale.Subtotal0 = 5;
    sale.TaxAmount = c.tax;
    const Factura factura = Map(sale, testing::FinalConsumer());
    ASSERT_EQ(factura.Detalles.size(), 1u);
    const Detalle& line = factura.Detalles[0];
    EXPECT_EQ(line.CodigoPrincipal, "");
    EXPECT_EQ(line.Descripcion, "Servicio de mantenimiento");
    EXPECT_EQ(line.Cantidad, "1.000000");
    EXPECT_EQ(line.PrecioUnitario, "25.000000");
    EXPECT_EQ(line.Descuento, "0.00");
    EXPECT_EQ(line.PrecioTotalSinImpuesto, "25.00");
    ASSERT_EQ(line.Impuestos.size(), 1u);
    EXPECT_EQ(line.Impuestos[0].CodigoPorcentaje, c.wantCode) << c.tax;
    EXPECT_EQ(line.Impuestos[0].Tarifa, c.wantTarifa) << c.tax;
    EXPECT_EQ(line.Impuestos[0].BaseImponible, "25.00") << c.tax;
    EXPECT_EQ(line.Impuestos[0].Valor, c.wantValor) << c.tax;
  }
}

TEST(MapTransactionToFactura, OptionalSaleTextsAsStored) {
  auto sale = testing::CoffeeSale();
  sale.RemissionGuide = "001-001-000000045";
  sale.PlateNumber = "PBA-1234";
  sale.Reimbursements.emplace_back();  // reimbursements never make a block of their own
  auto issuer = testing::SampleIssuer();
  // White space alone counts as no address, so the field ends up empty and the writer can leave
  // the element out.
  issuer.EstablishmentAddress = " \n ";
  const Factura factura = Map(sale, testing::FinalConsumer(), issuer);
  EXPECT_EQ(factura.InfoFactura.GuiaRemision, "001-001-000000045");
  EXPECT_EQ(factura.InfoFactura.Placa, "PBA-1234");
  EXPECT_EQ(factura.InfoFactura.DirEstablecimiento, "");
  EXPECT_FALSE(factura.Reembolsos.has_value());
}

}  // namespace
}  // namespace sorlen::sri
