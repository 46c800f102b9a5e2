#include "application/service/category_service_impl.h"

#include <algorithm>
#include <string>
#include <utility>

#include "application/service/vanished_record.h"
#include "application/validator/validator.h"

namespace sorlen::application::service {

namespace {

constexpr std::int64_t kMaxPage = 100;
constexpr std::int64_t kDefaultPageSize = 10;

struct PageRequest {
  std::int64_t page;
  std::int64_t page_size;
};

// Pages run from 1 to 100; the page size has a default but no limit.
PageRequest Clamp(std::int64_t page, std::int64_t page_size) {
  return {std::clamp<std::int64_t>(page, 1, kMaxPage), page_size < 1 ? kDefaultPageSize : page_size};
}

base::Error InvalidID(std::int64_t id) {
  return base::Error("ID de categoría inválido: " + std::to_string(id), base::ErrorKind::InvalidInput);
}

base::Status Validate(const domain::Category& category) {
  return validator::Validator().For(category).Required("Name", "Type").ConsolidateErrors();
}

// The row lock makes a transaction being added meanwhile either wait for the update or commit
// first, so that the count sees it.
base::Status KeepsTypeWhileUsed(const base::Context& ctx, domain::UnitOfWork& tx, const domain::Category& category) {
  if (auto locked = tx.Categories().LockCategory(ctx, category.ID); !locked) return locked;
  auto stored = tx.Categories().GetCategoryByID(ctx, category.ID);
  if (!stored) {
    if (base::IsNoRows(stored.error())) return base::Fail(NotFoundError(kCategoryNotFound));
    return base::Fail(stored.error());
  }
  if (stored->Type == category.Type) return {};
  auto count = tx.Categories().CountTransactions(ctx, category.ID);
  if (!count) return base::Fail(count.error());
  if (*count > 0) return base::Fail(std::string(kCategoryTypeInUse));
  return {};
}

}  // namespace

CategoryServiceImpl::CategoryServiceImpl(std::shared_ptr<domain::UnitOfWork> uow,
                                         std::shared_ptr<logging::Logger> info_logger,
                                         std::shared_ptr<logging::Logger> error_logger)
    : uow_(std::move(uow)), info_logger_(std::move(info_logger)), error_logger_(std::move(error_logger)) {}

base::Status CategoryServiceImpl::CreateCategory(const base::Context& ctx, domain::Category& category) {
  if (auto checked = Validate(category); !checked) {
    error_logger_->Printf("Validation failed creating category: %s", checked.error().Message());
    return checked;
  }

  auto created = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    auto exists = tx.Categories().CategoryExists(ctx, category.Name, 0);
    if (!exists) return base::Wrap(exists.error(), "error al verificar si la categoria existe");
    if (*exists) return base::Fail("ya existe una categoria con el mismo nombre ingresado");
    return tx.Categories().CreateCategory(ctx, category);
  });
  // Logged once committed, so a failed commit is never reported as a new category.
  if (created) info_logger_->Printf("Category created: %s (%s)", category.Name, category.Type);
  return created;
}

base::Status CategoryServiceImpl::DeleteCategory(const base::Context& ctx, std::int64_t id) {
  if (id < 0) return base::Fail(InvalidID(id));

  // The schema would take the category's transactions with it. The row lock makes a
  // transaction being added meanwhile either wait for the deletion (and then fail on its
  // foreign key) or commit first, so that the count, taken after the lock, sees it.
  bool refused = false;
  auto deleted = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    if (auto locked = tx.Categories().LockCategory(ctx, id); !locked) return locked;
    auto count = tx.Categories().CountTransactions(ctx, id);
    if (!count) return base::Fail(count.error());
    if (*count > 0) {
      refused = true;
      return base::Fail(std::string(kCategoryHasTransactions));
    }
    return RequireRow(tx.Categories().DeleteCategory(ctx, id), kCategoryNotFound);
  });
  if (refused) return deleted;
  if (!deleted) {
    error_logger_->Printf("Failed to delete category %ld: %s", id, deleted.error().Message());
    return deleted;
  }
  info_logger_->Printf("Category deleted: %ld", id);
  return {};
}

base::Result<std::vector<domain::Category>> CategoryServiceImpl::GetAllCategories(const base::Context& ctx) {
  return uow_->Categories().GetAllCategories(ctx);
}

base::Result<domain::Category> CategoryServiceImpl::GetCategoryByID(const base::Context& ctx, std::int64_t id) {
  if (id < 0) return base::Fail(InvalidID(id));
  return uow_->Categories().GetCategoryByID(ctx, id);
}

base::Result<domain::Category> CategoryServiceImpl::GetCategoryByTypeAndName(const base::Context& ctx,
                                                                             const std::string& type,
                                                                             const std::string& name) {
  return uow_->Categories().FindByNameAndType(ctx, name, type);
}

base::Result<domain::PaginatedResult<domain::Category>> CategoryServiceImpl::GetPaginatedCategories(
    const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter) {
  const auto request = Clamp(page, page_size);
  return uow_->Categories().GetPaginatedCategories(ctx, request.page, request.page_size, filter);
}

base::Result<domain::PaginatedResult<domain::Category>> CategoryServiceImpl::GetSelectablePaginatedCategories(
    const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
    const std::optional<std::string>& type) {
  const auto request = Clamp(page, page_size);
  return uow_->Categories().GetSelectablePaginatedCategories(ctx, request.page, request.page_size, filter, type);
}

base::Status CategoryServiceImpl::UpdateCategory(const base::Context& ctx, const domain::Category& category) {
  if (category.ID < 0) return base::Fail(InvalidID(category.ID));
  if (auto checked = Validate(category); !checked) {
    error_logger_->Printf("Validation failed updating category: %s", checked.error().Message());
    return checked;
  }

  auto updated = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    auto exists = tx.Categories().CategoryExists(ctx, category.Name, category.ID);
    if (!exists) return base::Wrap(exists.error(), "error al verificar si la categoria existe");
    if (*exists) return base::Fail("ya existe otra categoria con el mismo nombre ingresado");
    if (auto kept = KeepsTypeWhileUsed(ctx, tx, category); !kept) return kept;
    return RequireRow(tx.Categories().UpdateCategory(ctx, category), kCategoryNotFound);
  });
  if (updated) info_logger_->Printf("Category updated: %s (ID: %ld)", category.Name, category.ID);
  return updated;
}

std::unique_ptr<CategoryServiceImpl> NewCategoryService(std::shared_ptr<domain::UnitOfWork> uow,
                                                        std::shared_ptr<logging::Logger> info_logger,
                                                        std::shared_ptr<logging::Logger> error_logger) {
  return std::make_unique<CategoryServiceImpl>(std::move(uow), std::move(info_logger), std::move(error_logger));
}

}  // namespace sorlen::application::service
