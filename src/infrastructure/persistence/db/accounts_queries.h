/*
 * Declares the inputs and rows of the `accounts` statements and the methods that run them. A
 * method takes a params struct or a plain id and returns a decoded row, a single value, a command
 * tag or a bare status. The methods are const and the class adds no state to QueryFamily.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/decimal.h"
#include "base/error.h"
#include "infrastructure/persistence/db/arg.h"
#include "infrastructure/persistence/db/query_family.h"

namespace sorlen::infrastructure::persistence::db {

struct AccountExistsParams {
  std::string Name;
  std::optional<std::string> Number;
  // The account to leave out of the check, not the one to look for.
  std::int64_t ID = 0;
};

struct CreateAccountParams {
  std::string Name;
  // None is stored as NULL. An empty string is a real value instead, and AccountExists would find
  // it equal to another empty number.
  std::optional<std::string> Number;
  std::string Type;
  // Can carry a conversion error in place of a decimal, which lets the caller pass a failed
  // conversion on and get it back from CreateAccount.
  Numeric InitialBalance;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct CreateAccountRow {
  // The id column is read as a 4-byte integer, while ids passed in as parameters are 64-bit.
  std::int32_t ID = 0;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

struct GetAccountByIDRow {
  std::int32_t ID = 0;
  std::string Name;
  std::string Number;  // never NULL: the statement reads NULL as ""
  std::string Type;
  base::Decimal InitialBalance;
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};
using GetAllAccountsRow = GetAccountByIDRow;

struct UpdateAccountParams {
  std::string Name;
  std::optional<std::string> Number;
  std::string Type;
  base::Timestamp UpdatedAt{};
  std::int64_t ID = 0;
};

// Statements of `accounts`.
class AccountsQueries : public QueryFamily {
 public:
  base::Result<bool> AccountExists(const base::Context& ctx, const AccountExistsParams& arg) const;
  base::Result<std::int64_t> CountAccountTransactions(const base::Context& ctx, std::int64_t account_id) const;
  base::Result<CreateAccountRow> CreateAccount(const base::Context& ctx, const CreateAccountParams& arg) const;
  base::Result<CommandTag> DeleteAccount(const base::Context& ctx, std::int64_t id) const;
  base::Result<GetAccountByIDRow> GetAccountByID(const base::Context& ctx, std::int64_t id) const;
  base::Result<std::vector<GetAllAccountsRow>> GetAllAccounts(const base::Context& ctx) const;
  base::Status LockAccount(const base::Context& ctx, std::int64_t id) const;
  base::Result<CommandTag> UpdateAccount(const base::Context& ctx, const UpdateAccountParams& arg) const;
};

}  // namespace sorlen::infrastructure::persistence::db
