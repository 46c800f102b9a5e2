#pragma once

#include <memory>

#include "application/service/category_service.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Reads and writes categories only through the root unit of work; keeps no state of its
// own, so several tasks may call it at once.
class CategoryServiceImpl final : public CategoryService {
 public:
  CategoryServiceImpl(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                      std::shared_ptr<logging::Logger> error_logger);

  // Validation errors come back as the validator's consolidated text; then
  // "ya existe una categoria con el mismo nombre ingresado",
  // "error al verificar si la categoria existe: <cause>", or the repository's error.
  base::Status CreateCategory(const base::Context& ctx, domain::Category& category) override;
  // "ID de categoría inválido: <id>" below 0; kCategoryHasTransactions; else the
  // repository's error unchanged. An id without a category deletes nothing and succeeds.
  base::Status DeleteCategory(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::vector<domain::Category>> GetAllCategories(const base::Context& ctx) override;
  base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) override;
  base::Result<domain::Category> GetCategoryByTypeAndName(const base::Context& ctx, const std::string& type,
                                                          const std::string& name) override;
  base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) override;
  base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) override;
  // "ya existe otra categoria con el mismo nombre ingresado".
  base::Status UpdateCategory(const base::Context& ctx, const domain::Category& category) override;

 private:
  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
};

std::unique_ptr<CategoryServiceImpl> NewCategoryService(std::shared_ptr<domain::UnitOfWork> uow,
                                                        std::shared_ptr<logging::Logger> info_logger,
                                                        std::shared_ptr<logging::Logger> error_logger);

}  // namespace sorlen::application::service
