#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Statements of `recurring_transactions`.
class RecurringTransactionsQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
