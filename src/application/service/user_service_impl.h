#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "application/service/reset_proof_guard.h"
#include "application/service/user_service.h"
#include "domain/unit_of_work.h"
#include "infrastructure/security/password_hash.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Hashes and checks passwords (bcrypt, cost 10) and keeps the rules of user management. Its
// only state is the guard of the password recovery; it may be called from several tasks.
// Passwords and proofs are never stored, logged or returned.
class UserServiceImpl final : public UserService {
 public:
  using PasswordChecker = std::function<bool(std::string_view hash, std::string_view password)>;

  // `database_password` is the password of the database connection in the configuration,
  // the proof that GetAdminUsers and ResetPassword ask for; empty turns both off.
  UserServiceImpl(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                  std::shared_ptr<logging::Logger> error_logger, std::string database_password,
                  ResetProofGuard::Clock clock = std::chrono::steady_clock::now,
                  PasswordChecker check_password = infrastructure::security::CheckPassword);

  base::Result<domain::User> Login(const base::Context& ctx, const std::string& username,
                                   const std::string& password) override;
  base::Status CreateUser(const base::Context& ctx, const std::string& username, const std::string& password,
                          const std::string& first_name, const std::string& last_name, const std::string& role,
                          const domain::User& acting) override;
  base::Status UpdateUser(const base::Context& ctx, std::int64_t id, const std::string& username,
                          const std::string& password, const std::string& first_name, const std::string& last_name,
                          const std::string& role, const domain::User& acting) override;
  base::Status DeleteUser(const base::Context& ctx, std::int64_t id, const domain::User& acting) override;
  base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& ctx, const domain::User& acting) override;
  base::Result<bool> HasUsers(const base::Context& ctx) override;
  base::Result<std::vector<domain::User>> GetAdminUsers(const base::Context& ctx, const std::string& proof) override;
  base::Status ResetPassword(const base::Context& ctx, const std::string& username, const std::string& new_password,
                             const std::string& proof) override;

 private:
  base::Status CreateFirstAdmin(const base::Context& ctx, domain::User& user);
  // Logs the attempt (what it was for, never the proof) and its outcome.
  base::Status CheckResetProof(const std::string& proof, const std::string& purpose);

  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
  ResetProofGuard reset_guard_;
  PasswordChecker check_password_;
};

std::unique_ptr<UserServiceImpl> NewUserService(
    std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
    std::shared_ptr<logging::Logger> error_logger, std::string database_password,
    ResetProofGuard::Clock clock = std::chrono::steady_clock::now,
    UserServiceImpl::PasswordChecker check_password = infrastructure::security::CheckPassword);

}  // namespace sorlen::application::service
