#include "application/service/account_service_impl.h"

#include <string>
#include <utility>

#include "application/service/vanished_record.h"
#include "application/validator/validator.h"

namespace sorlen::application::service {

namespace {

base::Error InvalidID() { return base::Error(std::string(kInvalidAccountID), base::ErrorKind::InvalidInput); }

}  // namespace

AccountServiceImpl::AccountServiceImpl(std::shared_ptr<domain::UnitOfWork> uow,
                                       std::shared_ptr<logging::Logger> info_logger,
                                       std::shared_ptr<logging::Logger> error_logger)
    : uow_(std::move(uow)), info_logger_(std::move(info_logger)), error_logger_(std::move(error_logger)) {}

base::Status AccountServiceImpl::CreateNewAccount(const base::Context& ctx, domain::Account& account) {
  // An account may open at 0, which Required would count as missing; NumberMin also refuses
  // NaN and infinities.
  auto checked = validator::Validator()
                     .For(account)
                     .Required("Name", "Type", "Number")
                     .NumberMin(0, "InitialBalance")
                     .ConsolidateErrors();
  if (!checked) {
    error_logger_->Printf("Validation error creating account: %s", checked.error().Message());
    return checked;
  }

  auto created = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    auto exists = tx.Accounts().AccountExists(ctx, account.Name, account.Number, 0);
    if (!exists) return base::Wrap(exists.error(), "error al verificar si la cuenta existe");
    if (*exists) return base::Fail("ya existe una cuenta con el mismo nombre o número ingresado");
    auto stored = tx.Accounts().CreateAccount(ctx, account);
    if (!stored) return base::Wrap(stored.error(), "error al crear la cuenta");
    return {};
  });
  // Logged once committed, so a failed commit is never reported as a new account.
  if (created) info_logger_->Printf("New account created: %s (Number: %s)", account.Name, account.Number);
  return created;
}

base::Result<std::vector<domain::Account>> AccountServiceImpl::GetAllAccounts(const base::Context& ctx) {
  return uow_->Accounts().GetAllAccounts(ctx);
}

base::Result<domain::Account> AccountServiceImpl::GetAccountByID(const base::Context& ctx, std::int64_t id) {
  if (id <= 0) return base::Fail(InvalidID());
  return uow_->Accounts().GetAccountByID(ctx, id);
}

base::Status AccountServiceImpl::UpdateAccount(const base::Context& ctx, const domain::Account& account) {
  if (account.ID <= 0) return base::Fail(InvalidID());

  auto updated = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    auto exists = tx.Accounts().AccountExists(ctx, account.Name, account.Number, account.ID);
    if (!exists) return base::Wrap(exists.error(), "error al verificar si la cuenta existe");
    if (*exists) return base::Fail("ya existe otra cuenta con el mismo nombre o número ingresado");
    return RequireRow(tx.Accounts().UpdateAccount(ctx, account), kAccountNotFound);
  });
  if (updated) info_logger_->Printf("Account updated: %s (ID: %ld)", account.Name, account.ID);
  return updated;
}

base::Status AccountServiceImpl::DeleteAccount(const base::Context& ctx, std::int64_t id) {
  if (id <= 0) return base::Fail(InvalidID());

  // The schema would take the account's transactions with it. The row lock makes a
  // transaction being added meanwhile either wait for the deletion (and then fail on its
  // foreign key) or commit first, so that the count, taken after the lock, sees it.
  bool refused = false;
  auto deleted = uow_->RunInTransaction(ctx, [&](domain::UnitOfWork& tx) -> base::Status {
    if (auto locked = tx.Accounts().LockAccount(ctx, id); !locked) return locked;
    auto count = tx.Accounts().CountTransactions(ctx, id);
    if (!count) return base::Fail(count.error());
    if (*count > 0) {
      refused = true;
      return base::Fail(std::string(kAccountHasTransactions));
    }
    return RequireRow(tx.Accounts().DeleteAccount(ctx, id), kAccountNotFound);
  });
  if (refused) return deleted;
  if (!deleted) {
    error_logger_->Printf("Failed to delete account %ld: %s", id, deleted.error().Message());
    return base::Wrap(deleted.error(), "error al eliminar la cuenta");
  }
  info_logger_->Printf("Account deleted: %ld", id);
  return {};
}

std::unique_ptr<AccountServiceImpl> NewAccountService(std::shared_ptr<domain::UnitOfWork> uow,
                                                      std::shared_ptr<logging::Logger> info_logger,
                                                      std::shared_ptr<logging::Logger> error_logger) {
  return std::make_unique<AccountServiceImpl>(std::move(uow), std::move(info_logger), std::move(error_logger));
}

}  // namespace sorlen::application::service
