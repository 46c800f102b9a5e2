#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Statements of `emission_points`.
class EmissionPointsQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
