// Whole documents for typical sales, compared byte for byte with the expected texts in
// tests/sri/golden and validated with the authority's schemas. Each produced document is
// also left in the test-output folder under the same name.
#include <gtest/gtest.h>

#include <functional>

#include "sri/credit_note_mapping.h"
#include "sri/invoice_mapping.h"
#include "sri/marshal.h"
#include "sri/schema_check.h"
#include "sri/sri_samples.h"
#include "support/test_env.h"

namespace sorlen::sri {
namespace {

using testing::Address;
using testing::Day;
using testing::Item;

// The key is built from the sale's own date and the code "01", so a sale dated 2025-12-28 gets a
// key for that day. The record is a named, changeable local because MarshalFactura also writes the
// id and version into the record it is given.
std::string Invoice(const domain::Transaction& sale, const domain::TaxPayer& customer, std::string_view sequential,
                    const domain::Issuer& issuer = testing::SampleIssuer()) {
  const std::string key = testing::SampleKey(sale.TransactionDate, "01", sequential);
  Factura factura = MapTransactionToFactura(sale, issuer, customer, key, sequential);
  return MarshalFactura(factura);
}

// Two dates meet here. The note's key and issue date come from issueDate, while the date of the
// annulled sale travels inside the transaction. Using the sale's date for the key would tie the
// note to the wrong day.
std::string CreditNote(const domain::Transaction& annulled, const domain::TaxPayer& customer, std::string_view motivo,
                       base::Date issueDate, std::string_view sequential,
                       const domain::Issuer& issuer = testing::SampleIssuer()) {
  const std::string key = testing::SampleKey(issueDate, "04", sequential);
  NotaCredito nota = MapToNotaCredito(annulled, issuer, customer, key, sequential, motivo, issueDate);
  return MarshalNotaCredito(nota);
}

// Starts from the sample issuer and changes what sets this kind of business apart. The mapping
// turns the type into its RIMPE legend, "No" into an empty withholding text and false into "NO"
// for the accounting duty. An empty trade name leaves its element out of the document.
domain::Issuer PopularBusiness() {
  auto issuer = testing::SampleIssuer();
  issuer.BusinessName = "Rosa Elena Quishpe Tipán";
  issuer.TradeName = "";
  issuer.RimpeType = "Negocio Popular";
  issuer.WithholdingAgent = "No";
  issuer.KeepAccounting = false;
  return issuer;
}

// Hardware for a company with a RUC: a 15 % line with a discount and codes, a 0 % line
// with a line break in its text, credit at 30 days and a remission guide.
domain::Transaction HardwareSale() {
  // The stored figures must add up by hand, as the mapping copies them: 84.90 + 13.50 + 12.74 =
  // 111.14.
  domain::Transaction sale;
  sale.TransactionDate = Day(2025, 12, 28);
  sale.Description = "Venta ferretería";
  // The arguments are text, quantity, unit price, rate code, line total and discount. The total is
  // already net of the discount: 1 x 89.90 - 5.00 = 84.90.
  auto drill = Item("Taladro percutor 650W", 1, 89.90, 4, 84.90, 5.00);
  drill.ProductCode = "TAL-650";
  drill.AuxCode = "7861234500012";
  sale.Items = {drill, Item("Cuaderno universitario\n100 hojas", 3, 4.50, 0, 13.50)};
  sale.Subtotal15 = 84.90;
  sale.Subtotal0 = 13.50;
  sale.TaxAmount = 12.74;
  sale.Amount = 111.14;
  sale.PaymentMethodCode = "20";
  // The term reaches the document because the method is "20"; with "01" the mapping would drop it.
  sale.PaymentTerm = 30;
  sale.RemissionGuide = "001-001-000000045";
  return sale;
}

// A car wash paid by card: discount, tip and plate. The line's 15 % of 13.50 prints as
// 2.02 from the double while the stored tax is 2.03: each keeps its own rounding.
domain::Transaction CarWashSale() {
  // The tip is part of the amount but of neither subtotal: 13.50 + 2.00 + 2.03 + 1.00 = 18.53.
  domain::Transaction sale;
  sale.TransactionDate = Day(2025, 7, 5);
  sale.Description = "Lavado";
  sale.Items = {Item("Lavado completo de vehículo", 1, 15.00, 4, 13.50, 1.50), Item("Ambiental pino", 1, 2.00, 0, 2.00)};
  sale.Subtotal15 = 13.50;
  sale.Subtotal0 = 2.00;
  sale.TaxAmount = 2.03;
  sale.TipAmount = 1.00;
  sale.Amount = 18.53;
  sale.PaymentMethodCode = "19";
  sale.PlateNumber = "PBA-1234";
  return sale;
}

// A customs service that passes on a reimbursed supplier document: the document carries
// no reimbursement block.
domain::Transaction CustomsSale() {
  // The amount is 120 + 18 = 138. The reimbursed 40 + 6 = 46 stays outside it.
  domain::Transaction sale;
  sale.TransactionDate = Day(2025, 9, 1);
  sale.Description = "Trámite aduanero";
  sale.Items = {Item("Servicio de trámite aduanero", 1, 120, 4, 120)};
  sale.Subtotal15 = 120;
  sale.TaxAmount = 18;
  sale.Amount = 138;
  sale.PaymentMethodCode = "20";
  sale.OriginalSupplierRUC = "0990000000001";
  sale.TotalReimbursementBase = 40;
  sale.TotalReimbursementTax = 6;
  domain::Reimbursement reimbursement;
  reimbursement.ProviderIDType = "04";
  reimbursement.ProviderIDNumber = "0990000000001";
  reimbursement.ProviderCountryCode = "593";
  reimbursement.ProviderType = "02";
  reimbursement.DocType = "01";
  reimbursement.DocEstab = "001";
  reimbursement.DocPtoEmi = "001";
  reimbursement.DocSecuencial = "000000321";
  reimbursement.IssueDate = Day(2025, 8, 28);
  reimbursement.TaxBase15 = 40;
  reimbursement.TaxAmount = 6;
  reimbursement.Total = 46;
  sale.Reimbursements = {reimbursement};
  return sale;
}

// No address is set, which the mapping prints as "S/N". The apostrophe in the name makes the
// golden text fix how that character is written.
domain::TaxPayer PassportCustomer() {
  domain::TaxPayer customer;
  customer.Identification = "AB1234567";
  customer.IdentificationType = "06";
  customer.Name = "John O'Neill";
  return customer;
}

// A service sold without items, to a customer whose address line is empty.
domain::Transaction ServiceWithoutItems() {
  // The mapping makes one line out of the two subtotals, 200 + 50 = 250, and gives it the stored
  // tax of 30, not 15 % of 250.
  domain::Transaction sale;
  sale.TransactionDate = Day(2025, 10, 15);
  sale.Description = "\tMantenimiento preventivo\nde equipos ";
  sale.Subtotal15 = 200;
  sale.Subtotal0 = 50;
  sale.TaxAmount = 30;
  sale.Amount = 280;
  sale.PaymentMethodCode = "01";
  return sale;
}

// An address that exists but is empty differs from having none: the mapped text is empty instead
// of "S/N", and the element is then left out.
domain::TaxPayer CedulaCustomer() {
  domain::TaxPayer customer;
  customer.Identification = "1712345678";
  customer.IdentificationType = "05";
  customer.Name = "Ana María Pérez";
  customer.Addresses = {Address("", true)};
  return customer;
}

// Works on its own copy of the sale. The sequential is that of the invoice being annulled, not of
// the note, and the key uses the sale's date and code "01" just as Invoice does. The receipt has
// to be created before its fields can be set.
domain::Transaction Annulled(domain::Transaction sale, std::string_view sequential) {
  sale.IsVoided = true;
  sale.ElectronicReceipt.emplace();
  sale.ElectronicReceipt->AccessKey = testing::SampleKey(sale.TransactionDate, "01", sequential);
  sale.ElectronicReceipt->SRIStatus = "AUTORIZADO";
  return sale;
}

// Bulk goods sold by weight and at prices of four decimals.
domain::Transaction BulkSale() {
  // The rice line is 12.5 x 0.9875 = 12.34375, stored as 12.34, and the coffee line is 1.25 x 8.4
  // = 10.50. With the tax, 10.50 + 12.34 + 1.58 = 24.42.
  domain::Transaction sale;
  sale.TransactionDate = Day(2025, 11, 20);
  sale.Description = "Granos";
  sale.Items = {Item("Arroz flor", 12.5, 0.9875, 0, 12.34), Item("Café en grano", 1.25, 8.4, 4, 10.50)};
  sale.Subtotal15 = 10.50;
  sale.Subtotal0 = 12.34;
  sale.TaxAmount = 1.58;
  sale.Amount = 24.42;
  sale.PaymentMethodCode = "01";
  return sale;
}

// The file name picks the expected text and also names the document handed to the schema check.
// The document is made by a function, so it is built when its turn comes in the loop.
struct GoldenCase {
  const char* file;
  std::function<std::string()> produce;
  const char* schema;  // file in the schema folder, or empty for the widened RIMPE copy
};

TEST(GoldenDocuments, MatchExpectedBytesAndTheSchemas) {
  const GoldenCase kCases[] = {
      {"factura_consumidor_final.xml",
       [] { return Invoice(testing::CoffeeSale(), testing::FinalConsumer(), "000000001"); }, "factura_V1.1.0.xsd"},
      {"factura_cliente_ruc_iva15_iva0.xml",
       [] { return Invoice(HardwareSale(), testing::RucCustomer(), "000000124"); }, "factura_V1.1.0.xsd"},
      {"factura_descuento_propina_placa.xml",
       [] {
         auto customer = testing::FinalConsumer();
         customer.Addresses = {Address("Av. Loja y Remigio Crespo, Cuenca", true)};
         return Invoice(CarWashSale(), customer, "000000125");
       },
       "factura_V1.1.0.xsd"},
      {"factura_con_reembolsos.xml", [] { return Invoice(CustomsSale(), PassportCustomer(), "000000126"); },
       "factura_V1.1.0.xsd"},
      {"factura_sin_items.xml", [] { return Invoice(ServiceWithoutItems(), CedulaCustomer(), "000000127"); },
       "factura_V1.1.0.xsd"},
      {"factura_negocio_popular.xml",
       [] { return Invoice(testing::CoffeeSale(), testing::FinalConsumer(), "000000128", PopularBusiness()); }, ""},
      {"nota_credito_cliente_ruc.xml",
       [] {
         // The first number is the hardware invoice of the case above, the last one the note's
         // own. The note is dated in the year after the sale, so a mix-up of the two dates would
         // show.
         return CreditNote(Annulled(HardwareSale(), "000000124"), testing::RucCustomer(),
                           "Devolución de mercadería\nproducto defectuoso", Day(2026, 1, 3), "000000007");
       },
       "NotaCredito_V1.0.0.xsd"},
      {"nota_credito_seis_decimales.xml",
       [] {
         // The price 0.9875 needs more than two decimals, and this note is checked with the 1.1.0
         // schema where the other two use 1.0.0.
         return CreditNote(Annulled(BulkSale(), "000000130"), testing::FinalConsumer(), "Error en el peso",
                           Day(2025, 11, 21), "000000008");
       },
       "NotaCredito_V1.1.0.xsd"},
      {"nota_credito_sin_items_negocio_popular.xml",
       [] {
         return CreditNote(Annulled(ServiceWithoutItems(), "000000127"), CedulaCustomer(), "Servicio no prestado",
                           Day(2025, 10, 16), "000000009", PopularBusiness());
       },
       "NotaCredito_V1.0.0.xsd"},
  };
  // The widened schema is written under this folder, so the folder has to stay in scope until the
  // loop has ended.
  sorlen::testing::TempDir widened;
  const auto popularSchema = testing::InvoiceSchemaWithPopularRimpe(widened.Path());
  for (const auto& c : kCases) {
    const std::string document = c.produce();
    const auto schema = *c.schema == '\0' ? popularSchema : testing::SchemaDir() / c.schema;
    // Both checks are non-fatal: a document that fails its schema is still compared with the
    // golden text, and the remaining cases still run.
    EXPECT_TRUE(testing::MatchesSchema(document, c.file, schema)) << c.file;
    EXPECT_EQ(document, testing::Golden(c.file)) << c.file;
  }
}

}  // namespace
}  // namespace sorlen::sri
