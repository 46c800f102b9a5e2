#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/user.h"

namespace sorlen::application::service {

// Refusals a caller may want to tell apart from failures.
inline constexpr std::string_view kInvalidCredentials = "credenciales incorrectas";
inline constexpr std::string_view kUnauthorized = "unauthorized: insufficient permissions";
inline constexpr std::string_view kCannotUpdateDefaultAdmin = "cannot update the default admin user";
inline constexpr std::string_view kCannotDeleteSelf = "cannot delete currently logged in user";
inline constexpr std::string_view kCannotDeleteDefaultAdmin = "cannot delete the default admin user";
inline constexpr std::string_view kFirstAdminNeedsEmptyDatabase =
    "ya existe un usuario: el primer administrador solo se crea en una base de datos sin usuarios; inicie sesión";
inline constexpr std::string_view kFirstUserMustBeAdmin = "el primer usuario debe tener el rol Admin";
// No user with that ID or name, also when it vanished between the read and the write; the
// cause is "no rows" (base::IsNoRows).
inline constexpr std::string_view kUserNotFound = "user not found";

// The user named exactly this may be changed only by itself and is never deleted.
inline constexpr std::string_view kDefaultAdminName = "admin";

// Logging in and managing the application users. The management operations judge the acting
// user record they are given (the one Login returned); only its ID, Username and Role are read.
class UserService {
 public:
  virtual ~UserService() = default;

  // The user (hash included), or kInvalidCredentials for an unknown name and for a wrong
  // password alike.
  virtual base::Result<domain::User> Login(const base::Context& ctx, const std::string& username,
                                           const std::string& password) = 0;
  // Needs an acting "Admin". An acting record that was never stored (ID 0: the first-run form)
  // creates the first administrator only: refused with kFirstAdminNeedsEmptyDatabase once any
  // user exists, and with kFirstUserMustBeAdmin for another role.
  virtual base::Status CreateUser(const base::Context& ctx, const std::string& username, const std::string& password,
                                  const std::string& first_name, const std::string& last_name,
                                  const std::string& role, const domain::User& acting) = 0;
  // An empty password keeps the stored one. kUserNotFound for an ID that matches no user.
  virtual base::Status UpdateUser(const base::Context& ctx, std::int64_t id, const std::string& username,
                                  const std::string& password, const std::string& first_name,
                                  const std::string& last_name, const std::string& role,
                                  const domain::User& acting) = 0;
  // kUserNotFound for an ID that matches no user.
  virtual base::Status DeleteUser(const base::Context& ctx, std::int64_t id, const domain::User& acting) = 0;
  // Ordered by user name.
  virtual base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& ctx,
                                                              const domain::User& acting) = 0;
  // Whether the first run is over.
  virtual base::Result<bool> HasUsers(const base::Context& ctx) = 0;
  // Offered before anyone has logged in, so both need `proof`: the password of the database
  // connection in the configuration (see ResetProofGuard for its refusals).
  virtual base::Result<std::vector<domain::User>> GetAdminUsers(const base::Context& ctx,
                                                                const std::string& proof) = 0;
  virtual base::Status ResetPassword(const base::Context& ctx, const std::string& username,
                                     const std::string& new_password, const std::string& proof) = 0;
};

}  // namespace sorlen::application::service
