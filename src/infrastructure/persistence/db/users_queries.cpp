/*
 * Reads and writes the `users` table, one SQL constant per method, with positional arguments and
 * columns read by index. The queries that return whole users share a column list and one row
 * mapper, so their results are built alike. No state is kept between calls; LockUsers matters only
 * inside an open transaction, where it can hold the table still between a check such as HasUsers
 * and the write that depends on it.
 */
#include "infrastructure/persistence/db/users_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

constexpr std::string_view kCreateUser = R"sql(-- name: CreateUser :one
INSERT INTO users (username, password_hash, first_name, last_name, role, created_at, updated_at)
VALUES ($1, $2, $3, $4, $5, $6, $7)
RETURNING id, created_at, updated_at)sql";

constexpr std::string_view kDeleteUser = R"sql(-- name: DeleteUser :execresult
DELETE FROM users WHERE id = $1)sql";

// The username order follows the collation of the column or database.
constexpr std::string_view kGetAllUsers = R"sql(-- name: GetAllUsers :many
SELECT id, username, password_hash, first_name, last_name, role, created_at, updated_at
FROM users
ORDER BY username ASC)sql";

constexpr std::string_view kGetUserByID = R"sql(-- name: GetUserByID :one
SELECT id, username, password_hash, first_name, last_name, role, created_at, updated_at
FROM users
WHERE id = $1)sql";

constexpr std::string_view kGetUserByUsername = R"sql(-- name: GetUserByUsername :one
SELECT id, username, password_hash, first_name, last_name, role, created_at, updated_at
FROM users
WHERE username = $1)sql";

// With no ORDER BY the rows come in no set order, unlike those of kGetAllUsers.
constexpr std::string_view kGetUsersByRole = R"sql(-- name: GetUsersByRole :many
SELECT id, username, password_hash, first_name, last_name, role, created_at, updated_at
FROM users
WHERE role = $1)sql";

constexpr std::string_view kHasUsers = R"sql(-- name: HasUsers :one
SELECT EXISTS(SELECT 1 FROM users))sql";

// EXCLUSIVE conflicts with the ROW EXCLUSIVE lock of every INSERT, UPDATE and DELETE but
// not with plain reads; the transaction that holds it sees every write committed before.
constexpr std::string_view kLockUsers = R"sql(-- name: LockUsers :exec
LOCK TABLE users IN EXCLUSIVE MODE)sql";

// Replaces every editable column, password_hash included, so a caller that changes only a name
// must pass the existing hash back. created_at is left alone.
constexpr std::string_view kUpdateUser = R"sql(-- name: UpdateUser :execresult
UPDATE users
SET username = $1, password_hash = $2, first_name = $3, last_name = $4, role = $5, updated_at = $6
WHERE id = $7)sql";

// Relies on the eight columns standing in the same order in the four SELECTs that use it; a new
// column has to be added to each of them and here. The other row types these methods return must
// be the same as GetUserByIDRow or constructible from it.
GetUserByIDRow ScanUser(const Row& row) {
  return GetUserByIDRow{
      .ID = row.Int4(0),
      .Username = row.Text(1),
      .PasswordHash = row.Text(2),
      .FirstName = row.Text(3),
      .LastName = row.Text(4),
      .Role = row.Text(5),
      .CreatedAt = row.Timestamptz(6),
      .UpdatedAt = row.Timestamptz(7),
  };
}

}  // namespace

// The id is assigned by the database and comes back with both timestamps as stored.
base::Result<CreateUserRow> UsersQueries::CreateUser(const base::Context& ctx, const CreateUserParams& arg) const {
  return One(ctx, kCreateUser,
             {arg.Username, arg.PasswordHash, arg.FirstName, arg.LastName, arg.Role, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) {
               return CreateUserRow{.ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

// An unknown id is not an error; the tag then reports zero rows.
base::Result<CommandTag> UsersQueries::DeleteUser(const base::Context& ctx, std::int64_t id) const {
  return ExecResult(ctx, kDeleteUser, {id});
}

base::Result<std::vector<GetAllUsersRow>> UsersQueries::GetAllUsers(const base::Context& ctx) const {
  return Many(ctx, kGetAllUsers, {}, ScanUser);
}

base::Result<GetUserByIDRow> UsersQueries::GetUserByID(const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetUserByID, {id}, ScanUser);
}

base::Result<GetUserByUsernameRow> UsersQueries::GetUserByUsername(const base::Context& ctx,
                                                                   const std::string& username) const {
  return One(ctx, kGetUserByUsername, {username}, ScanUser);
}

base::Result<std::vector<GetUsersByRoleRow>> UsersQueries::GetUsersByRole(const base::Context& ctx,
                                                                          const std::string& role) const {
  return Many(ctx, kGetUsersByRole, {role}, ScanUser);
}

// EXISTS gives one row even for an empty table, so false is a normal result and not a missing row.
base::Result<bool> UsersQueries::HasUsers(const base::Context& ctx) const {
  return One(ctx, kHasUsers, {}, [](const Row& row) { return row.Bool(0); });
}

// PostgreSQL rejects LOCK TABLE outside a transaction block, so this needs an open transaction.
// The mode also conflicts with itself: a second caller waits until the first one's transaction
// ends, and a HasUsers it runs afterwards under the default isolation sees what the first one
// committed.
base::Status UsersQueries::LockUsers(const base::Context& ctx) const { return Exec(ctx, kLockUsers, {}); }

// arg.ID is bound last, as $7, and selects the row; zero rows in the tag means no such user.
base::Result<CommandTag> UsersQueries::UpdateUser(const base::Context& ctx, const UpdateUserParams& arg) const {
  return ExecResult(ctx, kUpdateUser,
                    {arg.Username, arg.PasswordHash, arg.FirstName, arg.LastName, arg.Role, arg.UpdatedAt, arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
