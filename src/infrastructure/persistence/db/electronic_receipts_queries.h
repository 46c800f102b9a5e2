#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Statements of `electronic_receipts`.
class ElectronicReceiptsQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
