#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/context.h"
#include "base/error.h"
#include "domain/account_repository.h"
#include "domain/category_repository.h"
#include "domain/electronic_receipt_repository.h"
#include "domain/emission_point_repository.h"
#include "domain/issuer_repository.h"
#include "domain/recurring_transaction_repository.h"
#include "domain/report_repository.h"
#include "domain/tax_payer_repository.h"
#include "domain/transaction_repository.h"
#include "domain/user_repository.h"

namespace sorlen::domain {

namespace detail {
template <typename T>
struct ValueResult : std::false_type {};
template <typename T>
  requires(!std::is_void_v<T>)
struct ValueResult<base::Result<T>> : std::true_type {};
}  // namespace detail

// The one road to the database: the repositories, and a way to run several writes
// in one database transaction. Repositories of a unit made by RunInTransaction run
// on that transaction; those of the root unit run on the pool.
class UnitOfWork {
 public:
  using TransactionFn = std::function<base::Status(UnitOfWork&)>;

  virtual ~UnitOfWork() = default;

  virtual AccountRepository& Accounts() = 0;
  virtual CategoryRepository& Categories() = 0;
  virtual ElectronicReceiptRepository& ElectronicReceipts() = 0;
  virtual EmissionPointRepository& EmissionPoints() = 0;
  virtual IssuerRepository& Issuers() = 0;
  virtual RecurringTransactionRepository& RecurringTransactions() = 0;
  virtual ReportRepository& Reports() = 0;
  // Calls `fn` with a unit bound to a new database transaction, which lives for this
  // call only: commits when `fn` succeeds; rolls back and returns `fn`'s error
  // unchanged when it fails, or rethrows after rolling back when it throws. An error of
  // kind OutcomeUnknown means the writes may or may not have been kept.
  virtual base::Status RunInTransaction(const base::Context& ctx, TransactionFn fn) = 0;
  virtual TaxPayerRepository& TaxPayers() = 0;
  virtual TransactionRepository& Transactions() = 0;
  virtual UserRepository& Users() = 0;

  // The same for a function that also yields a value (a base::Result<T>): the value
  // comes back once the transaction has committed. Implementations that override
  // RunInTransaction bring this one back with `using UnitOfWork::RunInTransaction;`.
  template <typename Fn>
    requires detail::ValueResult<std::invoke_result_t<Fn&, UnitOfWork&>>::value
  std::invoke_result_t<Fn&, UnitOfWork&> RunInTransaction(const base::Context& ctx, Fn&& fn) {
    std::optional<typename std::invoke_result_t<Fn&, UnitOfWork&>::value_type> value;
    auto status = RunInTransaction(ctx, TransactionFn([&](UnitOfWork& tx) -> base::Status {
                                     auto result = fn(tx);
                                     if (!result) return base::Fail(std::move(result.error()));
                                     value.emplace(std::move(*result));
                                     return {};
                                   }));
    if (!status) return base::Fail(std::move(status.error()));
    return std::move(*value);
  }
};

}  // namespace sorlen::domain
