#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/user.h"

namespace sorlen::domain {

// Updates and deletes answer how many rows they changed: 0 when the id matches none.
class UserRepository {
 public:
  virtual ~UserRepository() = default;

  // Fills ID, CreatedAt and UpdatedAt.
  virtual base::Status CreateUser(const base::Context& ctx, User& user) = 0;
  virtual base::Result<std::int64_t> DeleteUser(const base::Context& ctx, std::int64_t id) = 0;
  // Ordered by user name.
  virtual base::Result<std::vector<User>> GetAllUsers(const base::Context& ctx) = 0;
  // A missing user fails with "user not found".
  virtual base::Result<User> GetUserByID(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<User> GetUserByUsername(const base::Context& ctx, const std::string& username) = 0;
  // `role` is the exact UserRole text.
  virtual base::Result<std::vector<User>> GetUsersByRole(const base::Context& ctx, const std::string& role) = 0;
  virtual base::Result<bool> HasUsers(const base::Context& ctx) = 0;
  // Keeps every other writer of `users` waiting until the surrounding database transaction
  // ends (reads go on), so a check of the table and a write after it cannot be overtaken.
  // Only valid inside RunInTransaction: outside one the database refuses it.
  virtual base::Status LockUsers(const base::Context& ctx) = 0;
  virtual base::Result<std::int64_t> UpdateUser(const base::Context& ctx, const User& user) = 0;
};

}  // namespace sorlen::domain
