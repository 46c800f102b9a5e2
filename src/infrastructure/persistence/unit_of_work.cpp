/*
 * Opens the root unit on a connection pool and runs callers' functions inside database
 * transactions. A transaction gets a second unit whose queries are bound to it, so repositories
 * taken from that unit work inside the transaction, while those of the root unit stay on the pool.
 * The accessors hand out references to repositories owned by their unit, made on first use, so a
 * reference must not outlive its unit.
 */
#include "infrastructure/persistence/unit_of_work.h"

#include "infrastructure/persistence/account_repository.h"
#include "infrastructure/persistence/category_repository.h"
#include "infrastructure/persistence/db/pool_dbtx.h"
#include "infrastructure/persistence/db/tx.h"
#include "infrastructure/persistence/electronic_receipt_repository.h"
#include "infrastructure/persistence/emission_point_repository.h"
#include "infrastructure/persistence/issuer_repository.h"
#include "infrastructure/persistence/recurring_transaction_repository.h"
#include "infrastructure/persistence/report_repository.h"
#include "infrastructure/persistence/tax_payer_repository.h"
#include "infrastructure/persistence/transaction_repository.h"
#include "infrastructure/persistence/user_repository.h"

namespace sorlen::infrastructure::persistence {

std::unique_ptr<UnitOfWorkImpl> NewUnitOfWork(std::shared_ptr<database::Pool> pool) {
  // The pool is copied here and moved only in the next statement, because both the queries and the
  // unit hold it.
  auto queries = db::New(std::make_shared<db::PoolDBTX>(pool));
  return std::make_unique<UnitOfWorkImpl>(std::move(pool), std::move(queries));
}

base::Status UnitOfWorkImpl::RunInTransaction(const base::Context& ctx, TransactionFn fn) {
  auto tx = db::Tx::Begin(ctx, *pool_);
  if (!tx) return base::Wrap(tx.error(), "failed to begin transaction");
  base::Status outcome;
  {
    // The inner block destroys this unit and its repositories before the commit, so a reference
    // that `fn` stored elsewhere dangles afterwards.
    UnitOfWorkImpl unit(pool_, queries_.WithTx(*tx));
    try {
      // An exception is rethrown after the rollback, so the caller sees what `fn` threw and not a
      // status.
      outcome = fn(unit);
    } catch (...) {
      (*tx)->Rollback();
      throw;
    }
  }
  // The failure of `fn` goes back without added text, so its kind and message stay as `fn` gave
  // them.
  if (!outcome) {
    (*tx)->Rollback();
    return outcome;
  }
  return (*tx)->Commit(ctx);
}

domain::AccountRepository& UnitOfWorkImpl::Accounts() { return Repository<AccountRepositoryImpl>(accounts_); }

domain::CategoryRepository& UnitOfWorkImpl::Categories() { return Repository<CategoryRepositoryImpl>(categories_); }

domain::ElectronicReceiptRepository& UnitOfWorkImpl::ElectronicReceipts() {
  return Repository<ElectronicReceiptRepositoryImpl>(electronic_receipts_);
}

domain::EmissionPointRepository& UnitOfWorkImpl::EmissionPoints() {
  return Repository<EmissionPointRepositoryImpl>(emission_points_);
}

domain::IssuerRepository& UnitOfWorkImpl::Issuers() { return Repository<IssuerRepositoryImpl>(issuers_); }

domain::RecurringTransactionRepository& UnitOfWorkImpl::RecurringTransactions() {
  return Repository<RecurringTransactionRepositoryImpl>(recurring_transactions_);
}

domain::ReportRepository& UnitOfWorkImpl::Reports() { return Repository<ReportRepositoryImpl>(reports_); }

domain::TaxPayerRepository& UnitOfWorkImpl::TaxPayers() { return Repository<TaxPayerRepositoryImpl>(tax_payers_); }

domain::TransactionRepository& UnitOfWorkImpl::Transactions() {
  return Repository<TransactionRepositoryImpl>(transactions_);
}

domain::UserRepository& UnitOfWorkImpl::Users() { return Repository<UserRepositoryImpl>(users_); }

}  // namespace sorlen::infrastructure::persistence
