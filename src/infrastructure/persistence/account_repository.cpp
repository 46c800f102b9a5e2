/*
 * Stores and reads accounts by translating between the domain type and the parameters and rows of
 * the generated-style query object. Each method makes one query call and keeps no state of its own
 * between calls. Creating and reading add a short context to an error, while the other methods
 * pass the query's error on as it is. Updates and deletions report the number of rows affected, so
 * the caller has to tell whether the account was there.
 */
#include "infrastructure/persistence/account_repository.h"

#include "infrastructure/persistence/mappers.h"

namespace sorlen::infrastructure::persistence {

namespace {

// Used for single reads and for lists, so both give the same fields. The balance becomes a double
// here, which can't hold every decimal amount exactly.
domain::Account ToAccount(const db::GetAccountByIDRow& row) {
  domain::Account account;
  account.ID = row.ID;
  account.Name = row.Name;
  account.Number = row.Number;
  account.Type = row.Type;
  account.InitialBalance = row.InitialBalance.ToDouble();
  account.CreatedAt = row.CreatedAt;
  account.UpdatedAt = row.UpdatedAt;
  return account;
}

}  // namespace

base::Result<bool> AccountRepositoryImpl::AccountExists(const base::Context& ctx, const std::string& name,
                                                        const std::string& number, std::int64_t exclude_id) {
  // The number goes through the same mapping as in CreateAccount and UpdateAccount, so it is
  // compared in the form in which it is written.
  return queries_.AccountExists(ctx, {.Name = name, .Number = MapStringToText(number), .ID = exclude_id});
}

base::Result<std::int64_t> AccountRepositoryImpl::CountTransactions(const base::Context& ctx,
                                                                    std::int64_t account_id) {
  return queries_.CountAccountTransactions(ctx, account_id);
}

base::Status AccountRepositoryImpl::CreateAccount(const base::Context& ctx, domain::Account& account) {
  // One reading of the clock serves both timestamps, so a new account is sent with equal creation
  // and update times.
  const auto now = base::Now();
  auto created = queries_.CreateAccount(ctx, {
                                                 .Name = account.Name,
                                                 .Number = MapStringToText(account.Number),
                                                 .Type = account.Type,
                                                 .InitialBalance = MapFloatToNumeric(account.InitialBalance),
                                                 .CreatedAt = now,
                                                 .UpdatedAt = now,
                                             });
  // On failure the caller's account is left unchanged, because the fields below are set only after
  // success.
  if (!created) return base::Wrap(created.error(), "failed to create account");
  // The ID and times come from the returned row rather than from `now`, so the caller holds the
  // values that the query reported.
  account.ID = created->ID;
  account.CreatedAt = created->CreatedAt;
  account.UpdatedAt = created->UpdatedAt;
  return {};
}

base::Result<std::int64_t> AccountRepositoryImpl::DeleteAccount(const base::Context& ctx, std::int64_t id) {
  auto deleted = queries_.DeleteAccount(ctx, id);
  if (!deleted) return std::unexpected(deleted.error());
  // Zero rows affected is a successful result here, not an error.
  return deleted->RowsAffected;
}

base::Result<domain::Account> AccountRepositoryImpl::GetAccountByID(const base::Context& ctx, std::int64_t id) {
  auto row = queries_.GetAccountByID(ctx, id);
  if (!row) return base::Wrap(row.error(), "failed to get account");
  return ToAccount(*row);
}

base::Result<std::vector<domain::Account>> AccountRepositoryImpl::GetAllAccounts(const base::Context& ctx) {
  auto rows = queries_.GetAllAccounts(ctx);
  if (!rows) return base::Wrap(rows.error(), "failed to list accounts");
  // No rows give an empty list, not an error.
  std::vector<domain::Account> accounts;
  accounts.reserve(rows->size());
  for (const auto& row : *rows) accounts.push_back(ToAccount(row));
  return accounts;
}

base::Status AccountRepositoryImpl::LockAccount(const base::Context& ctx, std::int64_t id) {
  return queries_.LockAccount(ctx, id);
}

// The initial balance and creation time are not sent, so changes to them in `account` are not
// saved by this call. The new update time goes only to the query: the caller's object keeps its
// old one and must be read again to show it.
base::Result<std::int64_t> AccountRepositoryImpl::UpdateAccount(const base::Context& ctx,
                                                                const domain::Account& account) {
  auto updated = queries_.UpdateAccount(ctx, {
                                                 .Name = account.Name,
                                                 .Number = MapStringToText(account.Number),
                                                 .Type = account.Type,
                                                 .UpdatedAt = base::Now(),
                                                 .ID = account.ID,
                                             });
  if (!updated) return std::unexpected(updated.error());
  // As with DeleteAccount, a count of zero is returned as a success.
  return updated->RowsAffected;
}

}  // namespace sorlen::infrastructure::persistence
