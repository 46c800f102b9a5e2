/*
 * Binds the domain's category repository interface to the query object that runs the statements.
 * Calls go from the interface through queries_, and failures come back in base::Result or
 * base::Status. The class keeps no category data between calls, so a read asks the database anew.
 */
#pragma once

#include <memory>

#include "domain/category_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Categories in `categories`, with the full and the selectable paged listings.
class CategoryRepositoryImpl final : public domain::CategoryRepository {
 public:
  // Both arguments are taken by value and moved in: the pool stays shared with its other holders,
  // while the query object belongs to this repository.
  CategoryRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Result<bool> CategoryExists(const base::Context& ctx, const std::string& name,
                                    std::int64_t exclude_id) override;
  base::Result<std::int64_t> CountTransactions(const base::Context& ctx, std::int64_t category_id) override;
  base::Status CreateCategory(const base::Context& ctx, domain::Category& category) override;
  base::Result<std::int64_t> DeleteCategory(const base::Context& ctx, std::int64_t id) override;
  base::Result<domain::Category> FindByNameAndType(const base::Context& ctx, const std::string& name,
                                                   const std::string& type) override;
  base::Result<std::vector<domain::Category>> GetAllCategories(const base::Context& ctx) override;
  base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) override;
  base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) override;
  // The filter may match the name or the type, whereas type, when given, must equal the stored
  // type; a row has to pass both.
  base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) override;
  // The row lock lasts until the surrounding transaction ends. Taken there before
  // CountTransactions, it keeps the count from growing before DeleteCategory, because inserts that
  // refer to the category have to wait.
  base::Status LockCategory(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::int64_t> UpdateCategory(const base::Context& ctx, const domain::Category& category) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
