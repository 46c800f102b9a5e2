/*
 * Declares the database-backed implementation of the recurring-rule repository interface. Calls
 * arrive through the domain interface and go out through the query object held here, with no rule
 * kept between calls. Writes other than Create report a row count, so zero rows is a result for
 * the caller to judge and not an error.
 */
#pragma once

#include <memory>

#include "domain/recurring_transaction_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Recurring-transaction rules.
class RecurringTransactionRepositoryImpl final : public domain::RecurringTransactionRepository {
 public:
  RecurringTransactionRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  // On success the rule carries its new ID and timestamps.
  base::Status Create(const base::Context& ctx, domain::RecurringTransaction& rule) override;
  base::Result<std::int64_t> Delete(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::vector<domain::RecurringTransaction>> GetAll(const base::Context& ctx) override;
  base::Result<std::vector<domain::RecurringTransaction>> GetAllActive(const base::Context& ctx) override;
  // An empty optional means the rule does not exist; an error means the read itself failed.
  base::Result<std::optional<domain::RecurringTransaction>> GetForUpdate(const base::Context& ctx,
                                                                         std::int64_t id) override;
  base::Result<std::int64_t> Update(const base::Context& ctx, const domain::RecurringTransaction& rule) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
