/*
 * Translates between domain users and the rows and parameters of the query layer. Reads hand their
 * query result straight to one of two helpers, one for lists and one for single users, which
 * convert the rows and put a failure text on errors. Writes build their parameters in place and
 * report either the stored values or the number of affected rows. No method begins a transaction:
 * a statement runs on whatever the queries were bound to when the repository was made.
 */
#include "infrastructure/persistence/user_repository.h"

namespace sorlen::infrastructure::persistence {

namespace {

// Lists and single lookups both convert through here, so a new user field that reads should return
// has to be copied here, and also in the parameters of the two writes.
domain::User ToUser(const db::GetUserByIDRow& row) {
  domain::User user;
  user.ID = row.ID;
  user.Username = row.Username;
  user.PasswordHash = row.PasswordHash;
  user.FirstName = row.FirstName;
  user.LastName = row.LastName;
  user.Role = row.Role;
  user.CreatedAt = row.CreatedAt;
  user.UpdatedAt = row.UpdatedAt;
  return user;
}

base::Result<std::vector<domain::User>> ToUsers(base::Result<std::vector<db::GetUserByIDRow>> rows,
                                                std::string_view failure) {
  // Only a failed query is an error: a list without rows becomes an empty vector, unlike the
  // single lookup below.
  if (!rows) return base::Wrap(rows.error(), failure);
  std::vector<domain::User> users;
  users.reserve(rows->size());
  for (const auto& row : *rows) users.push_back(ToUser(row));
  return users;
}

// A missing row reads "user not found", still testable as no rows; anything else keeps its
// cause after the failure text.
base::Result<domain::User> ToFoundUser(base::Result<db::GetUserByIDRow> row, std::string_view failure) {
  if (row) return ToUser(*row);
  if (base::IsNoRows(row.error())) {
    // The caller's failure text is dropped on this path, so both lookups report a missing user
    // with the same message.
    return std::unexpected(base::Error::WrapAs(row.error(), "user not found", base::ErrorKind::NotFound));
  }
  return base::Wrap(row.error(), failure);
}

}  // namespace

base::Status UserRepositoryImpl::CreateUser(const base::Context& ctx, domain::User& user) {
  // One clock reading serves both timestamps, so a new user is sent with equal creation and update
  // times.
  const auto now = base::Now();
  auto created = queries_.CreateUser(ctx, {
                                              .Username = user.Username,
                                              .PasswordHash = user.PasswordHash,
                                              .FirstName = user.FirstName,
                                              .LastName = user.LastName,
                                              .Role = user.Role,
                                              .CreatedAt = now,
                                              .UpdatedAt = now,
                                          });
  if (!created) return base::Wrap(created.error(), "failed to create user");
  // The caller's object changes only after the insert succeeded, and takes its timestamps from the
  // returned row instead of `now`, so it agrees with what the statement reported.
  user.ID = created->ID;
  user.CreatedAt = created->CreatedAt;
  user.UpdatedAt = created->UpdatedAt;
  return {};
}

base::Result<std::int64_t> UserRepositoryImpl::DeleteUser(const base::Context& ctx, std::int64_t id) {
  auto deleted = queries_.DeleteUser(ctx, id);
  if (!deleted) return base::Wrap(deleted.error(), "failed to delete user");
  // Zero affected rows still counts as success, so a caller that needs the user to have existed
  // must check the number.
  return deleted->RowsAffected;
}

base::Result<std::vector<domain::User>> UserRepositoryImpl::GetAllUsers(const base::Context& ctx) {
  return ToUsers(queries_.GetAllUsers(ctx), "failed to get all users");
}

base::Result<domain::User> UserRepositoryImpl::GetUserByID(const base::Context& ctx, std::int64_t id) {
  return ToFoundUser(queries_.GetUserByID(ctx, id), "failed to get user by ID");
}

base::Result<domain::User> UserRepositoryImpl::GetUserByUsername(const base::Context& ctx,
                                                                 const std::string& username) {
  return ToFoundUser(queries_.GetUserByUsername(ctx, username), "failed to get user by username");
}

base::Result<std::vector<domain::User>> UserRepositoryImpl::GetUsersByRole(const base::Context& ctx,
                                                                           const std::string& role) {
  return ToUsers(queries_.GetUsersByRole(ctx, role), "failed to get users by role");
}

base::Result<bool> UserRepositoryImpl::HasUsers(const base::Context& ctx) {
  auto has = queries_.HasUsers(ctx);
  if (!has) return base::Wrap(has.error(), "failed to check for users");
  // Hands on the whole result, so "no users" is a success holding false and stays distinct from a
  // failed query.
  return has;
}

base::Status UserRepositoryImpl::LockUsers(const base::Context& ctx) {
  auto locked = queries_.LockUsers(ctx);
  if (!locked) return base::Wrap(locked.error(), "failed to lock users");
  return {};
}

base::Result<std::int64_t> UserRepositoryImpl::UpdateUser(const base::Context& ctx, const domain::User& user) {
  // All these fields are sent whatever their content, so a partly filled `user` would send its
  // empty strings too; start from a loaded user. CreatedAt is not among them. The new update time
  // is not written back, so the caller's copy keeps its old UpdatedAt until it is read again.
  auto updated = queries_.UpdateUser(ctx, {
                                              .Username = user.Username,
                                              .PasswordHash = user.PasswordHash,
                                              .FirstName = user.FirstName,
                                              .LastName = user.LastName,
                                              .Role = user.Role,
                                              .UpdatedAt = base::Now(),
                                              .ID = user.ID,
                                          });
  if (!updated) return base::Wrap(updated.error(), "failed to update user");
  return updated->RowsAffected;
}

}  // namespace sorlen::infrastructure::persistence
