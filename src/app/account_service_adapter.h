/*
 * Puts the application layer's account service behind the interface that the UI calls. Calls go
 * straight to the held service with the same arguments, and its status or result comes back
 * untouched, so checks and error texts belong to the service.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/account_service.h"
#include "ui/services.h"

namespace sorlen::app {

class AccountServiceAdapter final : public ui::AccountService {
 public:
  explicit AccountServiceAdapter(std::shared_ptr<application::service::AccountService> service)
      : service_(std::move(service)) {}

  // The account is passed on by mutable reference, so anything the service writes into it lands in
  // the caller's object.
  base::Status CreateNewAccount(const base::Context& ctx, domain::Account& account) override {
    return service_->CreateNewAccount(ctx, account);
  }
  base::Status DeleteAccount(const base::Context& ctx, std::int64_t id) override {
    return service_->DeleteAccount(ctx, id);
  }
  base::Result<domain::Account> GetAccountByID(const base::Context& ctx, std::int64_t id) override {
    return service_->GetAccountByID(ctx, id);
  }
  base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) override {
    return service_->GetAllAccounts(ctx);
  }
  base::Status UpdateAccount(const base::Context& ctx, const domain::Account& account) override {
    return service_->UpdateAccount(ctx, account);
  }

 private:
  std::shared_ptr<application::service::AccountService> service_;
};

}  // namespace sorlen::app
