/*
 * Offers the application layer's recurring-transaction service through the UI's interface. Calls,
 * results and errors are passed on unchanged, and the service is co-owned with the backend.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/recurring_transaction_service_interface.h"
#include "ui/services.h"

namespace sorlen::app {

class RecurringTransactionServiceAdapter final : public ui::RecurringTransactionService {
 public:
  explicit RecurringTransactionServiceAdapter(
      std::shared_ptr<application::service::RecurringTransactionServiceInterface> service)
      : service_(std::move(service)) {}

  base::Status Create(const base::Context& ctx, domain::RecurringTransaction& rule) override {
    return service_->Create(ctx, rule);
  }
  base::Status Delete(const base::Context& ctx, std::int64_t id) override { return service_->Delete(ctx, id); }
  base::Result<std::vector<domain::RecurringTransaction>> GetAll(const base::Context& ctx) override {
    return service_->GetAll(ctx);
  }
  // The user arrives by value, so this copy is moved on to the service instead of being copied
  // again.
  base::Result<int> ProcessPendingRecurrences(const base::Context& ctx, domain::User acting_user) override {
    return service_->ProcessPendingRecurrences(ctx, std::move(acting_user));
  }
  // The new rule comes first and its earlier state second; both have the same type, so the
  // compiler would not catch a swap.
  base::Status Update(const base::Context& ctx, const domain::RecurringTransaction& rule,
                      const domain::RecurringTransaction& before) override {
    return service_->Update(ctx, rule, before);
  }

 private:
  std::shared_ptr<application::service::RecurringTransactionServiceInterface> service_;
};

}  // namespace sorlen::app
