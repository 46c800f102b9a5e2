/*
 * Serves the UI's category interface from the application layer's category service. Each override
 * hands its arguments to the method of the same name and returns what that gives, adding no
 * checks, defaults or caching of its own. The adapter shares ownership of the service, so it can
 * outlive the struct it was built from.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/category_service.h"
#include "ui/services.h"

namespace sorlen::app {

class CategoryServiceAdapter final : public ui::CategoryService {
 public:
  explicit CategoryServiceAdapter(std::shared_ptr<application::service::CategoryService> service)
      : service_(std::move(service)) {}

  // Creation takes a mutable category, so changes made by the service reach the caller;
  // UpdateCategory takes a const one and gives nothing back but a status.
  base::Status CreateCategory(const base::Context& ctx, domain::Category& category) override {
    return service_->CreateCategory(ctx, category);
  }
  base::Status DeleteCategory(const base::Context& ctx, std::int64_t id) override {
    return service_->DeleteCategory(ctx, id);
  }
  base::Result<std::vector<domain::Category>> GetAllCategories(const base::Context& ctx) override {
    return service_->GetAllCategories(ctx);
  }
  base::Result<domain::Category> GetCategoryByID(const base::Context& ctx, std::int64_t id) override {
    return service_->GetCategoryByID(ctx, id);
  }
  base::Result<domain::Category> GetCategoryByTypeAndName(const base::Context& ctx, const std::string& type,
                                                          const std::string& name) override {
    return service_->GetCategoryByTypeAndName(ctx, type, name);
  }
  // Page numbers and sizes are not checked here, so a page of 0 reaches the service as 0. An
  // absent filter also stays distinct from an empty string.
  base::Result<domain::PaginatedResult<domain::Category>> GetPaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size,
      const std::optional<std::string>& filter) override {
    return service_->GetPaginatedCategories(ctx, page, page_size, filter);
  }
  // Filter and type have the same C++ type, so swapping them would still compile; keep the text
  // filter first.
  base::Result<domain::PaginatedResult<domain::Category>> GetSelectablePaginatedCategories(
      const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::optional<std::string>& filter,
      const std::optional<std::string>& type) override {
    return service_->GetSelectablePaginatedCategories(ctx, page, page_size, filter, type);
  }
  base::Status UpdateCategory(const base::Context& ctx, const domain::Category& category) override {
    return service_->UpdateCategory(ctx, category);
  }

 private:
  std::shared_ptr<application::service::CategoryService> service_;
};

}  // namespace sorlen::app
