/*
 * Holds the SQL of `accounts` and runs it through the helpers One, Many, Exec and ExecResult,
 * picked by the shape of the result. Arguments are listed in the order of $1, $2 and so on, and
 * rows are read by zero-based column position. A change to a statement therefore has to be carried
 * into its argument list and its row reader as well.
 */
#include "infrastructure/persistence/db/accounts_queries.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// A missing number is bound as NULL, and comparing with NULL is never true, so then the name alone
// decides and two accounts without a number do not clash. The parentheses matter: AND binds
// tighter than OR, and without them a match on the account's own name would escape the id test.
constexpr std::string_view kAccountExists = R"sql(-- name: AccountExists :one
SELECT EXISTS(
  SELECT 1 FROM accounts
  WHERE (name = $1 OR number = $2) AND id != $3
))sql";

// count(*) yields one row even when nothing matches, with the value 0, and its type is bigint,
// hence the Int8 read.
constexpr std::string_view kCountAccountTransactions = R"sql(-- name: CountAccountTransactions :one
SELECT count(*) FROM transactions WHERE account_id = $1)sql";

// RETURNING hands back the generated id and the stored times in the same statement, so no second
// read is needed.
constexpr std::string_view kCreateAccount = R"sql(-- name: CreateAccount :one
INSERT INTO accounts (name, number, type, initial_balance, created_at, updated_at)
VALUES ($1, $2, $3, $4, $5, $6)
RETURNING id, created_at, updated_at)sql";

constexpr std::string_view kDeleteAccount = R"sql(-- name: DeleteAccount :execresult
DELETE FROM accounts WHERE id = $1)sql";

// NULL and '' both come out as '', so a row that was read cannot tell which of the two is stored.
constexpr std::string_view kGetAccountByID = R"sql(-- name: GetAccountByID :one
SELECT id, name, COALESCE(number, '')::text AS number, type, initial_balance, created_at, updated_at
FROM accounts
WHERE id = $1)sql";

constexpr std::string_view kGetAllAccounts = R"sql(-- name: GetAllAccounts :many
SELECT id, name, COALESCE(number, '')::text AS number, type, initial_balance, created_at, updated_at
FROM accounts
ORDER BY name ASC)sql";

// FOR UPDATE, not FOR NO KEY UPDATE: only it conflicts with the key-share lock that the
// foreign-key check of a new transaction takes, so such an insert waits for us and we for it.
constexpr std::string_view kLockAccount = R"sql(-- name: LockAccount :exec
SELECT id FROM accounts WHERE id = $1 FOR UPDATE)sql";

// initial_balance and created_at are not in the SET list, so an update leaves them as they were
// inserted.
constexpr std::string_view kUpdateAccount = R"sql(-- name: UpdateAccount :execresult
UPDATE accounts
SET name = $1, number = $2, type = $3, updated_at = $4
WHERE id = $5)sql";

// Shared by GetAccountByID and GetAllAccounts, whose column lists must stay identical: the number
// is column 2 and the balance column 4 in both.
GetAccountByIDRow ScanAccount(const Row& row) {
  return GetAccountByIDRow{
      .ID = row.Int4(0),
      .Name = row.Text(1),
      .Number = row.Text(2),
      .Type = row.Text(3),
      .InitialBalance = row.Numeric(4),
      .CreatedAt = row.Timestamptz(5),
      .UpdatedAt = row.Timestamptz(6),
  };
}

}  // namespace

base::Result<bool> AccountsQueries::AccountExists(const base::Context& ctx, const AccountExistsParams& arg) const {
  return One(ctx, kAccountExists, {arg.Name, arg.Number, arg.ID}, [](const Row& row) { return row.Bool(0); });
}

base::Result<std::int64_t> AccountsQueries::CountAccountTransactions(const base::Context& ctx,
                                                                     std::int64_t account_id) const {
  return One(ctx, kCountAccountTransactions, {account_id}, [](const Row& row) { return row.Int8(0); });
}

base::Result<CreateAccountRow> AccountsQueries::CreateAccount(const base::Context& ctx,
                                                              const CreateAccountParams& arg) const {
  return One(ctx, kCreateAccount, {arg.Name, arg.Number, arg.Type, arg.InitialBalance, arg.CreatedAt, arg.UpdatedAt},
             [](const Row& row) {
               return CreateAccountRow{.ID = row.Int4(0), .CreatedAt = row.Timestamptz(1), .UpdatedAt = row.Timestamptz(2)};
             });
}

base::Result<CommandTag> AccountsQueries::DeleteAccount(const base::Context& ctx, std::int64_t id) const {
  return ExecResult(ctx, kDeleteAccount, {id});
}

base::Result<GetAccountByIDRow> AccountsQueries::GetAccountByID(const base::Context& ctx, std::int64_t id) const {
  return One(ctx, kGetAccountByID, {id}, ScanAccount);
}

base::Result<std::vector<GetAllAccountsRow>> AccountsQueries::GetAllAccounts(const base::Context& ctx) const {
  return Many(ctx, kGetAllAccounts, {}, ScanAccount);
}

base::Status AccountsQueries::LockAccount(const base::Context& ctx, std::int64_t id) const {
  // The selected id is dropped, since the statement is run for its lock. An id without a row locks
  // nothing.
  return Exec(ctx, kLockAccount, {id});
}

base::Result<CommandTag> AccountsQueries::UpdateAccount(const base::Context& ctx, const UpdateAccountParams& arg) const {
  return ExecResult(ctx, kUpdateAccount, {arg.Name, arg.Number, arg.Type, arg.UpdatedAt, arg.ID});
}

}  // namespace sorlen::infrastructure::persistence::db
