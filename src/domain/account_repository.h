#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/account.h"

namespace sorlen::domain {

// Updates and deletes answer how many rows they changed: 0 when the id matches none.
class AccountRepository {
 public:
  virtual ~AccountRepository() = default;

  // Whether an account other than `exclude_id` has that name or that number.
  virtual base::Result<bool> AccountExists(const base::Context& ctx, const std::string& name,
                                           const std::string& number, std::int64_t exclude_id) = 0;
  // How many transactions the account has.
  virtual base::Result<std::int64_t> CountTransactions(const base::Context& ctx, std::int64_t account_id) = 0;
  // Fills ID, CreatedAt and UpdatedAt.
  virtual base::Status CreateAccount(const base::Context& ctx, Account& account) = 0;
  virtual base::Result<std::int64_t> DeleteAccount(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<Account> GetAccountByID(const base::Context& ctx, std::int64_t id) = 0;
  // Ordered by name.
  virtual base::Result<std::vector<Account>> GetAllAccounts(const base::Context& ctx) = 0;
  // Holds the account's row until the surrounding database transaction ends, so that no
  // transaction can be added to it meanwhile; a missing row is no error. Useful only in
  // RunInTransaction.
  virtual base::Status LockAccount(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<std::int64_t> UpdateAccount(const base::Context& ctx, const Account& account) = 0;
};

}  // namespace sorlen::domain
