/*
 * Works out each right from the current role text on every call and keeps nothing, so a change of
 * Role shows in the next answer.
 */
#include "domain/user.h"

#include "domain/enums.h"

namespace sorlen::domain {
namespace {

bool IsAdmin(const User& user) { return ParseUserRole(user.Role) == UserRole::Admin; }

bool IsAdminOrSupervisor(const User& user) {
  const auto role = ParseUserRole(user.Role);
  // A text that parses to neither role fails both comparisons.
  return role == UserRole::Admin || role == UserRole::Supervisor;
}

}  // namespace

// A supervisor fails this right and the next, but passes the four after them.
bool User::CanConfigureSystem() const { return IsAdmin(*this); }
bool User::CanManageUsers() const { return IsAdmin(*this); }
bool User::CanViewReports() const { return IsAdminOrSupervisor(*this); }
bool User::CanVoidTransactions() const { return IsAdminOrSupervisor(*this); }
bool User::CanReconcile() const { return IsAdminOrSupervisor(*this); }
bool User::CanEnterExpenses() const { return IsAdminOrSupervisor(*this); }

}  // namespace sorlen::domain
