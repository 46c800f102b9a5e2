/*
 * An abstract interface between the user screens and the code that manages users. Each operation
 * takes a context, which can carry a deadline, and the acting user on whose behalf it runs.
 * Failures come back in the returned Status or Result, which the caller has to examine.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/user.h"

namespace sorlen::ui::components::user {

// What the user dialogs and the first-run form ask of the user service.
class UserService {
 public:
  virtual ~UserService() = default;

  virtual base::Status CreateUser(const base::Context& ctx, const std::string& username, const std::string& password,
                                  const std::string& first_name, const std::string& last_name,
                                  const std::string& role, const domain::User& acting) = 0;
  virtual base::Status DeleteUser(const base::Context& ctx, std::int64_t id, const domain::User& acting) = 0;
  virtual base::Result<std::vector<domain::User>> GetAllUsers(const base::Context& ctx,
                                                              const domain::User& acting) = 0;
  // The five texts share one type, so swapping two of them still compiles; callers must keep the
  // order username, password, first name, last name, role.
  virtual base::Status UpdateUser(const base::Context& ctx, std::int64_t id, const std::string& username,
                                  const std::string& password, const std::string& first_name,
                                  const std::string& last_name, const std::string& role,
                                  const domain::User& acting) = 0;
};

}  // namespace sorlen::ui::components::user
