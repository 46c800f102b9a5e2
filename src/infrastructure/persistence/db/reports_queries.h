#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// The report aggregates.
class ReportsQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
