/*
 * Implements logging in, managing application users and recovering passwords on top of the users
 * repository of a unit of work. The management operations first judge the acting record, then read
 * the stored user where a rule depends on it, and write last; creating, updating and resetting a
 * password write inside a transaction. Passwords are hashed before that transaction opens. The two
 * recovery operations have no acting user and pass through one shared proof guard instead. Rule
 * violations come back as PermissionDenied errors, while outcomes of writes, logins and proof
 * checks go to the two loggers.
 */
#include "application/service/user_service_impl.h"

#include <utility>

#include "application/service/vanished_record.h"
#include "domain/enums.h"

namespace sorlen::application::service {

namespace {

namespace security = infrastructure::security;

// The PermissionDenied kind lets a caller tell a broken rule from a database or hashing failure
// without comparing texts.
base::Error Refusal(std::string_view message) {
  return base::Error(std::string(message), base::ErrorKind::PermissionDenied);
}

// Taken from the enum so that the role CreateUser compares and the role GetAdminUsers queries are
// spelled the same.
std::string AdminRole() { return std::string(domain::ToString(domain::UserRole::Admin)); }

// Shared by creating, updating and resetting, so a hashing failure reads the same from all three:
// "failed to hash password" followed by the cause.
base::Result<std::string> Hash(const std::string& password) {
  auto hash = security::HashPassword(password);
  if (!hash) return base::Wrap(hash.error(), "failed to hash password");
  return hash;
}

}  // namespace

// The database password and the clock are moved into the reset guard. The password checker is
// injected, and Login calls it for stored hashes and for the dummy hash alike.
UserServiceImpl::UserServiceImpl(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                                 std::shared_ptr<logging::Logger> error_logger, std::string database_password,
                                 ResetProofGuard::Clock clock, PasswordChecker check_password)
    : uow_(std::move(uow)),
      info_logger_(std::move(info_logger)),
      error_logger_(std::move(error_logger)),
      reset_guard_(std::move(database_password), std::move(clock)),
      check_password_(std::move(check_password)) {}

base::Result<domain::User> UserServiceImpl::Login(const base::Context& ctx, const std::string& username,
                                                  const std::string& password) {
  auto user = uow_->Users().GetUserByUsername(ctx, username);
  if (!user) {
    // Checked all the same, so an unknown name takes as long as a wrong password and the
    // answer's time does not tell which names exist.
    static_cast<void>(check_password_(security::DummyPasswordHash(), password));
    // Only the log tells this case from a wrong password; the error returned is identical in both
    // branches.
    error_logger_->Printf("Login failed for user %s: user not found", username);
    return base::Fail(Refusal(kInvalidCredentials));
  }
  if (!check_password_(user->PasswordHash, password)) {
    error_logger_->Printf("Login failed for user %s: invalid password", username);
    return base::Fail(Refusal(kInvalidCredentials));
  }
  info_logger_->Printf("User logged in: %s", username);
  return user;
}

base::Status UserServiceImpl::CreateUser(const base::Context& ctx, const std::string& username,
                                         const std::string& password, const std::string& first_name,
                                         const std::string& last_name, const std::string& role,
                                         const domain::User& acting) {
  // The first-run record has to pass this too, so an ID of 0 without a managing role creates
  // nobody.
  if (!acting.CanManageUsers()) return base::Fail(Refusal(kUnauthorized));
  // Only the first-run form acts through a record that was never stored.
  const bool first_run = acting.ID <= 0;
  if (first_run && role != AdminRole()) return base::Fail(Refusal(kFirstUserMustBeAdmin));

  // Hashed before any transaction opens, so a failure here leaves nothing to undo and the
  // first-run lock is not held while hashing.
  auto hash = Hash(password);
  if (!hash) return base::Fail(hash.error());
  domain::User user;
  user.Username = username;
  user.PasswordHash = std::move(*hash);
  user.FirstName = first_name;
  user.LastName = last_name;
  user.Role = role;

  // An acting ID of 0 takes the locked path that insists on an empty table; an acting ID of 7, for
  // example, goes straight to the insert. Both report through the same result, so the logging
  // below covers either.
  auto created = first_run ? CreateFirstAdmin(ctx, user)
                           : uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
                               return tx.Users().CreateUser(ctx, user);
                             });
  if (!created) {
    error_logger_->Printf("Failed to create user %s: %s", username, created.error().Message());
    return created;
  }
  info_logger_->Printf("User created: %s (Role: %s) by %s", username, role, acting.Username);
  return {};
}

base::Status UserServiceImpl::CreateFirstAdmin(const base::Context& ctx, domain::User& user) {
  // The lock makes a second first-run creation wait until this one has committed, and its
  // check then sees the new user.
  return uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    if (auto locked = tx.Users().LockUsers(ctx); !locked) return locked;
    auto has_users = tx.Users().HasUsers(ctx);
    // A failed read is passed on, not taken for an empty table; otherwise an error could let a
    // further administrator in.
    if (!has_users) return base::Fail(has_users.error());
    if (*has_users) return base::Fail(Refusal(kFirstAdminNeedsEmptyDatabase));
    return tx.Users().CreateUser(ctx, user);
  });
}

base::Status UserServiceImpl::UpdateUser(const base::Context& ctx, std::int64_t id, const std::string& username,
                                         const std::string& password, const std::string& first_name,
                                         const std::string& last_name, const std::string& role,
                                         const domain::User& acting) {
  if (!acting.CanManageUsers()) return base::Fail(Refusal(kUnauthorized));
  // The whole stored record is loaded and then overwritten field by field, so whatever is not
  // assigned below goes back as it was read.
  auto user = uow_->Users().GetUserByID(ctx, id);
  if (!user) return base::Fail(user.error());
  // Compares the stored name, not the requested one: "maria" editing the row of "admin" is refused
  // even when the new name is different. This must stay ahead of the assignment to Username below,
  // which would hide the stored name.
  if (user->Username == kDefaultAdminName && acting.Username != kDefaultAdminName) {
    return base::Fail(Refusal(kCannotUpdateDefaultAdmin));
  }

  user->Username = username;
  user->FirstName = first_name;
  user->LastName = last_name;
  user->Role = role;
  // With an empty password the hash loaded above stays in the record and is written back
  // unchanged.
  if (!password.empty()) {
    auto hash = Hash(password);
    if (!hash) return base::Fail(hash.error());
    user->PasswordHash = std::move(*hash);
  }

  auto updated = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    // The row was read outside this transaction and may be gone by now; RequireRow reports that as
    // kUserNotFound instead of a successful update of nothing.
    return RequireRow(tx.Users().UpdateUser(ctx, *user), kUserNotFound);
  });
  if (!updated) {
    error_logger_->Printf("Failed to update user %s: %s", username, updated.error().Message());
    return updated;
  }
  info_logger_->Printf("User updated: %s by %s", username, acting.Username);
  return {};
}

base::Status UserServiceImpl::DeleteUser(const base::Context& ctx, std::int64_t id, const domain::User& acting) {
  if (!acting.CanManageUsers()) return base::Fail(Refusal(kUnauthorized));
  // Needs only the two IDs, so it is decided before any query: acting ID 4 deleting ID 4 stops
  // here.
  if (id == acting.ID) return base::Fail(Refusal(kCannotDeleteSelf));
  // The caller supplies only an ID; the record is needed for the name that the next rule checks
  // and that the log line prints after the row is deleted.
  auto user = uow_->Users().GetUserByID(ctx, id);
  if (!user) return base::Fail(user.error());
  if (user->Username == kDefaultAdminName) return base::Fail(Refusal(kCannotDeleteDefaultAdmin));

  auto deleted = RequireRow(uow_->Users().DeleteUser(ctx, id), kUserNotFound);
  if (!deleted) {
    error_logger_->Printf("Failed to delete user %ld: %s", id, deleted.error().Message());
    return deleted;
  }
  info_logger_->Printf("User deleted: %s by %s", user->Username, acting.Username);
  return {};
}

base::Result<std::vector<domain::User>> UserServiceImpl::GetAllUsers(const base::Context& ctx,
                                                                     const domain::User& acting) {
  if (!acting.CanManageUsers()) return base::Fail(Refusal(kUnauthorized));
  return uow_->Users().GetAllUsers(ctx);
}

// Takes no acting user, since the first-run question comes up before anyone can have logged in.
base::Result<bool> UserServiceImpl::HasUsers(const base::Context& ctx) { return uow_->Users().HasUsers(ctx); }

base::Result<std::vector<domain::User>> UserServiceImpl::GetAdminUsers(const base::Context& ctx,
                                                                       const std::string& proof) {
  // Each call proves itself anew: listing the administrators and then resetting one of them runs
  // the guard twice.
  if (auto proven = CheckResetProof(proof, "list administrators"); !proven) return base::Fail(proven.error());
  return uow_->Users().GetUsersByRole(ctx, AdminRole());
}

base::Status UserServiceImpl::ResetPassword(const base::Context& ctx, const std::string& username,
                                            const std::string& new_password, const std::string& proof) {
  // Proven before the user is read, so a refused caller learns nothing about the names.
  if (auto proven = CheckResetProof(proof, "reset password for user " + username); !proven) return proven;
  auto user = uow_->Users().GetUserByUsername(ctx, username);
  if (!user) return base::Fail(user.error());
  auto hash = Hash(new_password);
  if (!hash) return base::Fail(hash.error());
  // Only the hash changes; name and role are written back as read.
  user->PasswordHash = std::move(*hash);

  auto updated = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    return RequireRow(tx.Users().UpdateUser(ctx, *user), kUserNotFound);
  });
  if (!updated) {
    error_logger_->Printf("Failed to reset password for user %s: %s", username, updated.error().Message());
    return updated;
  }
  info_logger_->Printf("Password reset for user: %s", username);
  return {};
}

// The guard's refusal is returned unchanged, so callers see its own reason. The purpose serves
// only the log lines, which tell a listing from a reset and name the user concerned.
base::Status UserServiceImpl::CheckResetProof(const std::string& proof, const std::string& purpose) {
  auto proven = reset_guard_.Check(proof);
  if (!proven) {
    error_logger_->Printf("Password recovery proof refused (%s): %s", purpose, proven.error().Message());
    return proven;
  }
  info_logger_->Printf("Password recovery proof accepted (%s)", purpose);
  return {};
}

std::unique_ptr<UserServiceImpl> NewUserService(std::shared_ptr<domain::UnitOfWork> uow,
                                                std::shared_ptr<logging::Logger> info_logger,
                                                std::shared_ptr<logging::Logger> error_logger,
                                                std::string database_password, ResetProofGuard::Clock clock,
                                                UserServiceImpl::PasswordChecker check_password) {
  return std::make_unique<UserServiceImpl>(std::move(uow), std::move(info_logger), std::move(error_logger),
                                           std::move(database_password), std::move(clock),
                                           std::move(check_password));
}

}  // namespace sorlen::application::service
