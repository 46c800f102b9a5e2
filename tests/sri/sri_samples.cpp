/*
 * Builds fixed domain records and access keys for tests, with plain field assignments and no
 * validation or calculation of totals. The helpers build on each other: CoffeeSale uses Day and
 * Item, RucCustomer uses Address, and SampleKey takes its company data from SampleIssuer. Records
 * are returned by value, so a test can alter its own copy without affecting another.
 */
#include "sri/sri_samples.h"

#include "sri/access_key.h"

namespace sorlen::sri::testing {

// The date must exist in the calendar, because the result of FromYmd is dereferenced directly.
base::Date Day(int year, unsigned month, unsigned day) { return *base::Date::FromYmd(year, month, day); }

domain::Issuer SampleIssuer() {
  domain::Issuer issuer;
  issuer.RUC = "1790012345001";
  issuer.BusinessName = "Comercial Andina S.A.";
  issuer.TradeName = "Andina";
  issuer.MainAddress = "Av. Amazonas N34-120 y Av. Naciones Unidas, Quito";
  issuer.EstablishmentAddress = "Av. 6 de Diciembre N24-253, Quito";
  issuer.EstablishmentCode = "001";
  issuer.EmissionPointCode = "002";
  issuer.WithholdingAgent = "";
  issuer.RimpeType = "Ninguno";
  issuer.Environment = 1;
  issuer.KeepAccounting = true;
  issuer.IsActive = true;
  return issuer;
}

domain::TaxPayer FinalConsumer() {
  domain::TaxPayer customer;
  customer.Identification = "9999999999999";
  customer.IdentificationType = "07";
  customer.Name = "CONSUMIDOR FINAL";
  return customer;
}

domain::TaxPayerAddress Address(std::string_view line, bool isDefault) {
  domain::TaxPayerAddress address;
  address.AddressLine1 = line;
  address.IsDefault = isDefault;
  return address;
}

domain::TaxPayer RucCustomer() {
  domain::TaxPayer customer;
  customer.Identification = "0991234567001";
  customer.IdentificationType = "04";
  customer.Name = "Ferretería \"El Martillo\" & Cía.";
  // The default is deliberately not the first entry, so code that simply takes the first address
  // gives a visibly different result.
  customer.Addresses = {Address("Km 5 vía a Daule", false), Address("Av. 9 de Octubre 100 y Malecón, Guayaquil", true)};
  return customer;
}

domain::TransactionItem Item(std::string_view description, double quantity, double unitPrice, std::int64_t taxRate,
                             double subtotal, double discount) {
  domain::TransactionItem item;
  item.Description = description;
  item.Quantity = quantity;
  item.UnitPrice = unitPrice;
  item.TaxRate = taxRate;
  item.Subtotal = subtotal;
  item.Discount = discount;
  return item;
}

domain::Transaction CoffeeSale() {
  domain::Transaction sale;
  sale.TransactionNumber = "ING-202506-0001";
  sale.TransactionDate = Day(2025, 6, 12);
  sale.Description = "Venta de cafetería";
  sale.PaymentMethodCode = "01";
  sale.Subtotal15 = 3.50;
  sale.Subtotal0 = 0;
  // The amounts must agree with the item by hand: 2 x 1.75 = 3.50, 15 % of that is 0.525, rounded
  // to 0.53, and 3.50 + 0.53 = 4.03. Changing one means changing the others.
  sale.TaxAmount = 0.53;
  sale.Amount = 4.03;
  sale.Items = {Item("Café americano", 2, 1.75, 4, 3.50)};
  return sale;
}

std::string SampleKey(base::Date date, std::string_view codDoc, std::string_view sequential) {
  const auto issuer = SampleIssuer();
  // Only the date, codDoc and sequential vary between calls; the rest is fixed, so a change to
  // SampleIssuer also changes the arguments of each key.
  return GenerateAccessKey(date, codDoc, issuer.RUC, static_cast<int>(issuer.Environment), 1,
                           issuer.EstablishmentCode, issuer.EmissionPointCode, sequential, "12345678");
}

}  // namespace sorlen::sri::testing
