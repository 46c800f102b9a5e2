#pragma once

#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "infrastructure/persistence/db/tax_payers_queries.h"

// Rows of `tax_payers` and `tax_payer_addresses` as domain records; shared by every
// repository that loads a customer.
namespace sorlen::infrastructure::persistence {

// "" for a NULL trade name or phone; no addresses.
domain::TaxPayer MapDBTaxPayerToDomain(const db::GetTaxPayerByIDRow& row);
// "" for NULL texts, false for a NULL flag.
domain::TaxPayerAddress MapDBAddressToDomain(const db::GetAddressesByTaxPayerIDRow& row);

}  // namespace sorlen::infrastructure::persistence
