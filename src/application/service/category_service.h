#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/category.h"
#include "domain/paginated_result.h"

namespace sorlen::application::service {

// A refusal a caller may want to tell apart from failures.
inline constexpr std::string_view kCategoryHasTransactions =
    "no se puede eliminar la categoría porque tiene transacciones registradas";
// Posted expenses would turn into income (and the other way round), rewriting closed periods.
inline constexpr std::string_view kCategoryTypeInUse =
    "no se puede cambiar el tipo de la categoría porque tiene transacciones registradas; cree una "
    "categoría nueva del otro tipo";
// An update or delete of an ID that matches no category (see NotFoundError).
inline constexpr std::string_view kCategoryNotFound = "la categoría no existe";

// The rules for income and expense categories. Takes no acting user and checks no role.
class CategoryService {
 public:
  virtual ~CategoryService() = default;

  // Needs a name and a type; refuses a name that any category has, of either type.
  virtual base::Status CreateCategory(const base::Context& ctx, domain::Category& category) = 0;
  // Refused, deleting nothing, while the category has transactions; kCategoryNotFound when
  // the ID matches no category.
  virtual base::Status DeleteCategory(const base::Context& ctx, std::int64_t id) = 0;
  // Every category by name, system categories included.
  virtual base::Result<std::vector<domain::Category>> GetAllCategories(const base::Context& ctx) = 0;
  virtual base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) = 0;
  // Exactly that type and name.
  virtual base::Result<domain::Category> GetCategoryByTypeAndName(const base::Context& ctx, const std::string& type,
                                                                  const std::string& name) = 0;
  // A page below 1 reads as 1, above 100 as 100; a page size below 1 as 10. The filter
  // matches part of the name or the type, any letter case.
  virtual base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) = 0;
  // As GetPaginatedCategories, without the voiding and reconciliation categories; with a
  // `type`, only categories of exactly that type.
  virtual base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) = 0;
  // Writes name, type and budget; an absent budget clears the stored one. kCategoryTypeInUse
  // when the type changes while the category has transactions; kCategoryNotFound when the ID
  // matches no category.
  virtual base::Status UpdateCategory(const base::Context& ctx, const domain::Category& category) = 0;
};

}  // namespace sorlen::application::service
