#pragma once

#include <memory>

#include "domain/account_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Accounts in `accounts`. Applies no business rule: the duplicate check is offered as
// AccountExists and decided by the account service.
class AccountRepositoryImpl final : public domain::AccountRepository {
 public:
  AccountRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Result<bool> AccountExists(const base::Context& ctx, const std::string& name, const std::string& number,
                                   std::int64_t exclude_id) override;
  base::Result<std::int64_t> CountTransactions(const base::Context& ctx, std::int64_t account_id) override;
  base::Status CreateAccount(const base::Context& ctx, domain::Account& account) override;
  base::Result<std::int64_t> DeleteAccount(const base::Context& ctx, std::int64_t id) override;
  base::Result<domain::Account> GetAccountByID(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) override;
  base::Status LockAccount(const base::Context& ctx, std::int64_t id) override;
  base::Result<std::int64_t> UpdateAccount(const base::Context& ctx, const domain::Account& account) override;

 private:
  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
