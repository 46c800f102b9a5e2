#pragma once

#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Statements of `transactions`, `transaction_items` and `reimbursements`.
class TransactionsQueries : public QueryFamily {};

}  // namespace sorlen::infrastructure::persistence::db
