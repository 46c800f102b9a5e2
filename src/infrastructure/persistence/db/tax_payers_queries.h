#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Statements of `tax_payers` and `tax_payer_addresses`.
class TaxPayersQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
