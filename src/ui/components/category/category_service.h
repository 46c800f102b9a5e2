#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "domain/category.h"
#include "domain/paginated_result.h"

namespace sorlen::ui::components::category {

// What the category dialogs and the category picker ask of the category service.
class CategoryService {
 public:
  virtual ~CategoryService() = default;

  virtual base::Status CreateCategory(const base::Context& ctx, domain::Category& category) = 0;
  virtual base::Status DeleteCategory(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) = 0;
  // The categories a transaction may use.
  virtual base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) = 0;
  virtual base::Status UpdateCategory(const base::Context& ctx, const domain::Category& category) = 0;
};

}  // namespace sorlen::ui::components::category
