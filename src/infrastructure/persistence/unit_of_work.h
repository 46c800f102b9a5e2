#pragma once

#include <memory>
#include <mutex>

#include "domain/unit_of_work.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// The services' one road to the database. The root unit runs its repositories on the pool and
// is shared by every task; a unit made by RunInTransaction runs them on that transaction and
// belongs to the task that runs the function.
class UnitOfWorkImpl final : public domain::UnitOfWork {
 public:
  UnitOfWorkImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  using UnitOfWork::RunInTransaction;

  domain::AccountRepository& Accounts() override;
  domain::CategoryRepository& Categories() override;
  domain::ElectronicReceiptRepository& ElectronicReceipts() override;
  domain::EmissionPointRepository& EmissionPoints() override;
  domain::IssuerRepository& Issuers() override;
  domain::RecurringTransactionRepository& RecurringTransactions() override;
  domain::ReportRepository& Reports() override;
  // Begins on the pool under ctx ("failed to begin transaction: <cause>"), runs `fn` with a
  // unit of its own (nothing cached yet), rolls back when `fn` fails or throws and commits
  // under ctx otherwise. A rollback's own outcome is never reported. A commit whose answer was
  // lost reports what the server kept; when nobody can tell in time, an OutcomeUnknown error.
  base::Status RunInTransaction(const base::Context& ctx, TransactionFn fn) override;
  domain::TaxPayerRepository& TaxPayers() override;
  domain::TransactionRepository& Transactions() override;
  domain::UserRepository& Users() override;

 private:
  // One repository, made on first use; several tasks may ask for it at once.
  template <typename Interface>
  class Cached {
   public:
    template <typename Make>
    Interface& Get(Make make) {
      std::call_once(once_, [&] { repository_ = make(); });
      return *repository_;
    }

   private:
    std::once_flag once_;
    std::unique_ptr<Interface> repository_;
  };

  template <typename Impl, typename Interface>
  Interface& Repository(Cached<Interface>& slot) {
    return slot.Get([this] { return std::make_unique<Impl>(pool_, queries_); });
  }

  std::shared_ptr<database::Pool> pool_;
  db::Queries queries_;
  Cached<domain::AccountRepository> accounts_;
  Cached<domain::CategoryRepository> categories_;
  Cached<domain::ElectronicReceiptRepository> electronic_receipts_;
  Cached<domain::EmissionPointRepository> emission_points_;
  Cached<domain::IssuerRepository> issuers_;
  Cached<domain::RecurringTransactionRepository> recurring_transactions_;
  Cached<domain::ReportRepository> reports_;
  Cached<domain::TaxPayerRepository> tax_payers_;
  Cached<domain::TransactionRepository> transactions_;
  Cached<domain::UserRepository> users_;
};

// The root unit: its queries run on the pool, its cache starts empty.
std::unique_ptr<UnitOfWorkImpl> NewUnitOfWork(std::shared_ptr<database::Pool> pool);

}  // namespace sorlen::infrastructure::persistence
