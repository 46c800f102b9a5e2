#pragma once

#include <memory>

#include "application/service/account_service.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Reads and writes accounts only through the root unit of work; keeps no state of its own,
// so several tasks may call it at once.
class AccountServiceImpl final : public AccountService {
 public:
  AccountServiceImpl(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                     std::shared_ptr<logging::Logger> error_logger);

  // Validation errors come back as the validator's consolidated text; then
  // "ya existe una cuenta con el mismo nombre o número ingresado",
  // "error al verificar si la cuenta existe: <cause>", "error al crear la cuenta: <cause>".
  base::Status CreateNewAccount(const base::Context& ctx, domain::Account& account) override;
  base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) override;
  base::Result<domain::Account> GetAccountByID(const base::Context& ctx, std::int64_t id) override;
  // "ya existe otra cuenta con el mismo nombre o número ingresado"; an empty number clears
  // the stored one.
  base::Status UpdateAccount(const base::Context& ctx, const domain::Account& account) override;
  // kAccountHasTransactions, or "error al eliminar la cuenta: <cause>" (a recurring rule
  // that names the account, for one). An id without an account deletes nothing and succeeds.
  base::Status DeleteAccount(const base::Context& ctx, std::int64_t id) override;

 private:
  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
};

std::unique_ptr<AccountServiceImpl> NewAccountService(std::shared_ptr<domain::UnitOfWork> uow,
                                                      std::shared_ptr<logging::Logger> info_logger,
                                                      std::shared_ptr<logging::Logger> error_logger);

}  // namespace sorlen::application::service
