#pragma once

#include <string_view>

#include "domain/issuer.h"
#include "domain/tax_payer.h"
#include "domain/transaction.h"
#include "sri/documents.h"

namespace sorlen::sri {

// The invoice of a stored sale with its items, for the active issuer and the customer
// (the final consumer when the sale has none, with its addresses loaded). Pure: it
// reads nothing else and cannot fail. Totals are taken from the sale as stored.
Factura MapTransactionToFactura(const domain::Transaction& transaction, const domain::Issuer& issuer,
                                const domain::TaxPayer& customer, std::string_view accessKey,
                                std::string_view sequential);

}  // namespace sorlen::sri
