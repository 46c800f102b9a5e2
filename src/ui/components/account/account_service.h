/*
 * Abstract boundary between the account dialogs and the account storage. The dialogs share one
 * implementation through shared_ptr and call it from work they hand to a helper; failures come
 * back as a Status or Result.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/account.h"

namespace sorlen::ui::components::account {

// What the account dialogs ask of the account service.
class AccountService {
 public:
  virtual ~AccountService() = default;

  // `account` is not const, so callers pass a copy they can let change.
  virtual base::Status CreateNewAccount(const base::Context& ctx, domain::Account& account) = 0;
  virtual base::Status DeleteAccount(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<domain::Account> GetAccountByID(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) = 0;
  virtual base::Status UpdateAccount(const base::Context& ctx, const domain::Account& account) = 0;
};

}  // namespace sorlen::ui::components::account
