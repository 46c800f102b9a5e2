#pragma once

#include <memory>

#include "infrastructure/persistence/db/accounts_queries.h"
#include "infrastructure/persistence/db/categories_queries.h"
#include "infrastructure/persistence/db/dbtx.h"
#include "infrastructure/persistence/db/electronic_receipts_queries.h"
#include "infrastructure/persistence/db/emission_points_queries.h"
#include "infrastructure/persistence/db/issuers_queries.h"
#include "infrastructure/persistence/db/recurring_transactions_queries.h"
#include "infrastructure/persistence/db/reports_queries.h"
#include "infrastructure/persistence/db/tax_payers_queries.h"
#include "infrastructure/persistence/db/transaction_items_queries.h"
#include "infrastructure/persistence/db/transaction_listing_queries.h"
#include "infrastructure/persistence/db/transactions_queries.h"
#include "infrastructure/persistence/db/tx.h"
#include "infrastructure/persistence/db/users_queries.h"

namespace sorlen::infrastructure::persistence::db {

// One method per SQL statement, over the DBTX it was made for: the pool, or one open
// transaction. Cheap to copy; copies run on the same DBTX.
class Queries final : public AccountsQueries,
                      public CategoriesQueries,
                      public ElectronicReceiptsQueries,
                      public EmissionPointsQueries,
                      public IssuersQueries,
                      public RecurringTransactionsQueries,
                      public ReportsQueries,
                      public TaxPayersQueries,
                      public TransactionItemsQueries,
                      public TransactionListingQueries,
                      public TransactionsQueries,
                      public UsersQueries {
 public:
  explicit Queries(std::shared_ptr<DBTX> db) : db_(std::move(db)) {}

  // The same statements over `tx`; this Queries is neither used nor changed.
  Queries WithTx(std::shared_ptr<Tx> tx) const { return Queries(std::move(tx)); }

 protected:
  DBTX& Db() const override { return *db_; }

 private:
  std::shared_ptr<DBTX> db_;
};

inline Queries New(std::shared_ptr<DBTX> db) { return Queries(std::move(db)); }

}  // namespace sorlen::infrastructure::persistence::db
