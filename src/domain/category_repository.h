#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/category.h"
#include "domain/paginated_result.h"

namespace sorlen::domain {

// Updates and deletes answer how many rows they changed: 0 when the id matches none.
class CategoryRepository {
 public:
  virtual ~CategoryRepository() = default;

  // Whether a category other than `exclude_id` has exactly that name, of either type.
  virtual base::Result<bool> CategoryExists(const base::Context& ctx, const std::string& name,
                                            std::int64_t exclude_id) = 0;
  // How many transactions the category has.
  virtual base::Result<std::int64_t> CountTransactions(const base::Context& ctx, std::int64_t category_id) = 0;
  // Fills ID, CreatedAt and UpdatedAt.
  virtual base::Status CreateCategory(const base::Context& ctx, Category& category) = 0;
  virtual base::Result<std::int64_t> DeleteCategory(const base::Context& ctx, std::int64_t id) = 0;
  // `type` is the CategoryType text.
  virtual base::Result<Category> FindByNameAndType(const base::Context& ctx, const std::string& name,
                                                   const std::string& type) = 0;
  // Every category, system rows included, ordered by name.
  virtual base::Result<std::vector<Category>> GetAllCategories(const base::Context& ctx) = 0;
  virtual base::Result<Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) = 0;
  // `filter` matches part of the name or the type, any letter case; none matches all.
  virtual base::Result<PaginatedResult<Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) = 0;
  // As GetPaginatedCategories, leaving out the voiding and reconciliation categories; with a
  // `type`, only categories of exactly that type, so pages and count hold that type alone.
  virtual base::Result<PaginatedResult<Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) = 0;
  // Holds the category's row until the surrounding database transaction ends, so that no
  // transaction can be added to it meanwhile; a missing row is no error. Useful only in
  // RunInTransaction.
  virtual base::Status LockCategory(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<std::int64_t> UpdateCategory(const base::Context& ctx, const Category& category) = 0;
};

}  // namespace sorlen::domain
