#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "domain/category.h"
#include "domain/paginated_result.h"

namespace sorlen::ui::components::category {

// What the category picker asks of the category service: the categories a person may
// choose, system categories left out, of one type when `type` is given.
class CategoryPickerService {
 public:
  virtual ~CategoryPickerService() = default;

  virtual base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) = 0;
};

}  // namespace sorlen::ui::components::category
