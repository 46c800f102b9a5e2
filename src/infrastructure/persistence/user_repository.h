/*
 * Gives services access to stored users through the domain interface, reporting failures as error
 * results. Lookups of one user treat absence as an error, while deletes and updates report it
 * through their row count. The repository keeps its own queries object, which decides whether its
 * statements run on the pool or in a transaction.
 */
#pragma once

#include <memory>

#include "domain/user_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Users in `users`. Never hashes nor compares passwords; a missing user is "user not found".
class UserRepositoryImpl final : public domain::UserRepository {
 public:
  UserRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  // On success `user` receives its ID and both timestamps; on failure it is left as it was.
  base::Status CreateUser(const base::Context& ctx, domain::User& user) override;
  base::Result<std::int64_t> DeleteUser(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& ctx) override;
  base::Result<domain::User> GetUserByID(const base::Context& ctx, std::int64_t id) override;
  base::Result<domain::User> GetUserByUsername(const base::Context& ctx, const std::string& username) override;
  base::Result<std::vector<domain::User>> GetUsersByRole(const base::Context& ctx, const std::string& role) override;
  base::Result<bool> HasUsers(const base::Context& ctx) override;
  base::Status LockUsers(const base::Context& ctx) override;
  // The row is chosen by `user.ID`, so the username may be changed like the other fields.
  base::Result<std::int64_t> UpdateUser(const base::Context& ctx, const domain::User& user) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
