#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/account.h"

namespace sorlen::application::service {

// Refusals a caller may want to tell apart from failures.
inline constexpr std::string_view kInvalidAccountID = "ID de cuenta inválido";
inline constexpr std::string_view kAccountHasTransactions =
    "no se puede eliminar la cuenta porque tiene transacciones registradas";
// An update or delete of an ID that matches no account (see NotFoundError).
inline constexpr std::string_view kAccountNotFound = "la cuenta no existe";

// The rules for money accounts. Takes no acting user: the user interface decides who may
// add, edit or delete accounts.
class AccountService {
 public:
  virtual ~AccountService() = default;

  // Needs a name, a type, a number and an initial balance above 0; refuses a name or number
  // that another account has. On success the record carries its ID and timestamps.
  virtual base::Status CreateNewAccount(const base::Context& ctx, domain::Account& account) = 0;
  // Ordered by name.
  virtual base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) = 0;
  virtual base::Result<domain::Account> GetAccountByID(const base::Context& ctx, std::int64_t id) = 0;
  // Changes name, number and type; the initial balance stays as created. kAccountNotFound
  // when the ID matches no account.
  virtual base::Status UpdateAccount(const base::Context& ctx, const domain::Account& account) = 0;
  // Refused, deleting nothing, while the account has transactions. A missing account fails
  // with "error al eliminar la cuenta: " and kAccountNotFound.
  virtual base::Status DeleteAccount(const base::Context& ctx, std::int64_t id) = 0;
};

}  // namespace sorlen::application::service
