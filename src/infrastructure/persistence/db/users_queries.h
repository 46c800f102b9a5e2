/*
 * Declares the statements run on `users`, with the plain structs that carry values into them and
 * rows out of them. Callers fill a params struct or pass a single key, and a failure travels back
 * in the Result or Status. The insert answers with the new id and timestamps, while update and
 * delete answer with a command tag.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

// Has no ID field: the number of the new user comes back in CreateUserRow.
struct CreateUserParams {
  std::string Username;
  std::string PasswordHash;
  std::string FirstName;
  std::string LastName;
  std::string Role;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct CreateUserRow {
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

// Also the row of GetAllUsers, GetUserByUsername and GetUsersByRole.
struct GetUserByIDRow {
  // Rows hold the id in 32 bits while the id arguments take 64, so an id read here widens without
  // loss.
  std::int32_t ID = 0;
  std::string Username;
  std::string PasswordHash;
  std::string FirstName;
  std::string LastName;
  std::string Role;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};
using GetAllUsersRow = GetUserByIDRow;
using GetUserByUsernameRow = GetUserByIDRow;
using GetUsersByRoleRow = GetUserByIDRow;

// Plain strings cannot say "unchanged": a field left unset is passed as an empty string.
struct UpdateUserParams {
  std::string Username;
  std::string PasswordHash;
  std::string FirstName;
  std::string LastName;
  std::string Role;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

// Statements of `users`.
class UsersQueries : public QueryFamily {
 public:
  base::Result<CreateUserRow> CreateUser(const base::Context& ctx, const CreateUserParams& arg) const;
  base::Result<CommandTag> DeleteUser(const base::Context& ctx, std::int64_t id) const;
  base::Result<std::vector<GetAllUsersRow>> GetAllUsers(const base::Context& ctx) const;
  base::Result<GetUserByIDRow> GetUserByID(const base::Context& ctx, std::int64_t id) const;
  base::Result<GetUserByUsernameRow> GetUserByUsername(const base::Context& ctx, const std::string& username) const;
  base::Result<std::vector<GetUsersByRoleRow>> GetUsersByRole(const base::Context& ctx, const std::string& role) const;
  base::Result<bool> HasUsers(const base::Context& ctx) const;
  base::Status LockUsers(const base::Context& ctx) const;
  base::Result<CommandTag> UpdateUser(const base::Context& ctx, const UpdateUserParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
