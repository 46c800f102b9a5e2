#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Statements of `issuers`.
class IssuersQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
