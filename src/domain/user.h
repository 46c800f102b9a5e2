#pragma once

#include <string>

#include "domain/base_entity.h"

namespace sorlen::domain {

// An application user (`users`). The rights compare `Role` with the exact role texts,
// so any other text (including "admin") grants nothing.
struct User : BaseEntity {
  std::string Username;
  std::string PasswordHash;  // bcrypt
  std::string FirstName;
  std::string LastName;
  std::string Role;  // UserRole text

  bool CanConfigureSystem() const;
  bool CanManageUsers() const;
  bool CanViewReports() const;
  bool CanVoidTransactions() const;
  bool CanReconcile() const;
  // Expenses are entered by administrators and supervisors only.
  bool CanEnterExpenses() const;
};

}  // namespace sorlen::domain
