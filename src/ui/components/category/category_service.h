/*
 * An abstract interface that adds creating, reading, paging, updating and deleting categories to
 * the picker's operation; the edit and delete dialogs hold it by shared pointer and call it inside
 * the work functions they hand on.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "domain/category.h"
#include "domain/paginated_result.h"
#include "ui/components/category/category_picker_service.h"

namespace sorlen::ui::components::category {

// What the category dialogs ask of the category service, beside the picker's operation.
class CategoryService : public CategoryPickerService {
 public:
  // The category is taken by non-const reference, so an implementation can write into the caller's
  // object; UpdateCategory takes it const and cannot.
  virtual base::Status CreateCategory(const base::Context& ctx, domain::Category& category) = 0;
  virtual base::Status DeleteCategory(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) = 0;
  virtual base::Status UpdateCategory(const base::Context& ctx, const domain::Category& category) = 0;
};

}  // namespace sorlen::ui::components::category
