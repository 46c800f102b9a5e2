#pragma once

#include <string>
#include <string_view>

#include "base/date.h"
#include "domain/issuer.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "domain/transaction_item.h"

// Small, realistic records for the receipt tests.
namespace sorlen::sri::testing {

base::Date Day(int year, unsigned month, unsigned day);

// A general-regime company in Quito that keeps accounts, test environment, 001-002.
domain::Issuer SampleIssuer();

domain::TaxPayer FinalConsumer();  // no addresses
domain::TaxPayerAddress Address(std::string_view line, bool isDefault);
// A hardware shop with a RUC, a quotation mark and an ampersand in its name, and two
// addresses of which the second is the default.
domain::TaxPayer RucCustomer();

domain::TransactionItem Item(std::string_view description, double quantity, double unitPrice,
                             std::int64_t taxRate, double subtotal, double discount = 0);

// A cash sale of two coffees at 15 % on 12 June 2025.
domain::Transaction CoffeeSale();

// A key built for the sample issuer, invoice or credit note, on `date`.
std::string SampleKey(base::Date date, std::string_view codDoc, std::string_view sequential);

}  // namespace sorlen::sri::testing
