/*
 * Gives the user interface access to accounts and login through ui::UserService, by forwarding
 * each call to the application service. Names, passwords, proofs and the acting user pass through
 * as references and are not stored or examined here; results and errors come back as the service
 * gave them.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/user_service.h"
#include "ui/services.h"

namespace sorlen::app {

class UserServiceAdapter final : public ui::UserService {
 public:
  // A non-null service is required, as no method tests the pointer.
  explicit UserServiceAdapter(std::shared_ptr<application::service::UserService> service)
      : service_(std::move(service)) {}

  // Five neighbouring parameters are strings, so a changed order would compile and silently mix
  // the values; keep it equal to the service's own order.
  base::Status CreateUser(const base::Context& ctx, const std::string& username, const std::string& password,
                          const std::string& first_name, const std::string& last_name, const std::string& role,
                          const domain::User& acting) override {
    return service_->CreateUser(ctx, username, password, first_name, last_name, role, acting);
  }
  base::Status DeleteUser(const base::Context& ctx, std::int64_t id, const domain::User& acting) override {
    return service_->DeleteUser(ctx, id, acting);
  }
  base::Result<std::vector<domain::User>> GetAdminUsers(const base::Context& ctx, const std::string& proof) override {
    return service_->GetAdminUsers(ctx, proof);
  }
  base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& ctx, const domain::User& acting) override {
    return service_->GetAllUsers(ctx, acting);
  }
  base::Result<bool> HasUsers(const base::Context& ctx) override { return service_->HasUsers(ctx); }
  base::Result<domain::User> Login(const base::Context& ctx, const std::string& username,
                                   const std::string& password) override {
    return service_->Login(ctx, username, password);
  }
  // Here too three strings follow each other: user name, new password, proof.
  base::Status ResetPassword(const base::Context& ctx, const std::string& username, const std::string& new_password,
                             const std::string& proof) override {
    return service_->ResetPassword(ctx, username, new_password, proof);
  }
  // The id selects the account, and the strings after it follow the same order as in CreateUser.
  base::Status UpdateUser(const base::Context& ctx, std::int64_t id, const std::string& username,
                          const std::string& password, const std::string& first_name, const std::string& last_name,
                          const std::string& role, const domain::User& acting) override {
    return service_->UpdateUser(ctx, id, username, password, first_name, last_name, role, acting);
  }

 private:
  // This share of the ownership keeps the service valid for every call made through the adapter.
  std::shared_ptr<application::service::UserService> service_;
};

}  // namespace sorlen::app
