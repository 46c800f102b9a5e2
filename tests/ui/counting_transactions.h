/*
 * Wraps the real transaction service to record each page load and, on request, hold back loads of
 * one search text. FindTransactionsByAccount does the extra work: it notes its arguments, waits at
 * the gate if its search is the held one, and then asks the real service. The other operations are
 * passed straight on and leave no record. A test calls Hold before triggering the load, can check
 * Waiting and Loads meanwhile, and then calls Release. The mutex guards the record and the held
 * text, since loads may run on workers while the test reads them.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/load_gate.h"
#include "ui/services.h"

namespace sorlen::testing {

// The real transaction service, with the page loads it was asked for kept for the test.
class CountingTransactions : public ui::TransactionService {
 public:
  struct PageLoad {
    std::int64_t account;
    std::int64_t page;
    std::int64_t page_size;
    domain::TransactionFilters filters;
    // Empty both when no search was given and when the given text was empty.
    std::string search;
  };

  explicit CountingTransactions(std::shared_ptr<ui::TransactionService> real) : real_(std::move(real)) {}

  // Returns a copy made under the lock, so the test can go through it while further loads are
  // added.
  std::vector<PageLoad> Loads() const {
    std::lock_guard lock(mutex_);
    return loads_;
  }
  // Forgets the recorded loads only; a held search stays held.
  void Clear() {
    std::lock_guard lock(mutex_);
    loads_.clear();
  }
  // Loads of this search text wait until Release, as a slow database would answer them; only
  // for loads on a worker, since the UI thread would wait with them.
  void Hold(const std::string& search) {
    {
      // The text is set before the gate closes, and the lock covers only the text, not the call to
      // the gate.
      std::lock_guard lock(mutex_);
      held_ = search;
    }
    gate_.Hold();
  }
  // Leaves held_ as it is, so later loads of that text still go through the gate.
  void Release() { gate_.Release(); }
  bool Waiting() const { return gate_.Waiting(); }

  base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const domain::TransactionFilters& filters, const std::optional<std::string>& search) override {
    bool hold = false;
    {
      std::lock_guard lock(mutex_);
      // Recorded before any wait, so a held load already appears in Loads.
      loads_.push_back({account_id, page, page_size, filters, search.value_or("")});
      // Until Hold is called held_ is empty and equals no text, not even "". After Hold("") the
      // loads without a search match as well.
      hold = held_ == search.value_or("");
    }
    // Waits with the mutex released, otherwise Loads, Clear and Hold would block until the gate
    // opened. If Pass returns false the load fails with its own message and never reaches the real
    // service.
    if (hold && !gate_.Pass()) return base::Fail("held load never released");
    // Passes on the original optional, so the real service can still tell a missing search from an
    // empty one.
    return real_->FindTransactionsByAccount(ctx, account_id, page, page_size, filters, search);
  }
  base::Result<application::service::SavedTransaction> CreateTransaction(const base::Context& ctx,
                                                                         domain::Transaction& t,
                                                                         domain::User u) override {
    return real_->CreateTransaction(ctx, t, std::move(u));
  }
  // Unpaged, so it is neither recorded nor held, even for the same account.
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters) override {
    return real_->FindAllTransactionsByAccount(ctx, account_id, filters);
  }
  base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                             std::int64_t id) override {
    return real_->GetItemsByTransactionID(ctx, id);
  }
  base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                       const domain::TransactionOptions& options) override {
    return real_->GetTransactionByID(ctx, id, options);
  }
  base::Result<domain::Reconciliation> ReconcileAccount(const base::Context& ctx, std::int64_t account_id,
                                                        base::Date start, base::Date end,
                                                        const base::Decimal& balance) override {
    return real_->ReconcileAccount(ctx, account_id, start, end, balance);
  }
  base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) override {
    return real_->RevertVoidTransaction(ctx, void_id);
  }
  base::Result<application::service::SavedTransaction> UpdateTransaction(const base::Context& ctx,
                                                                         domain::Transaction& t,
                                                                         domain::User u) override {
    return real_->UpdateTransaction(ctx, t, std::move(u));
  }
  base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id,
                                             application::service::VoidPath path, domain::User u) override {
    return real_->VoidTransaction(ctx, id, path, std::move(u));
  }

 private:
  std::shared_ptr<ui::TransactionService> real_;
  // Mutable so that the const Loads can lock it.
  mutable std::mutex mutex_;
  std::vector<PageLoad> loads_;
  std::optional<std::string> held_;
  LoadGate gate_;
};

}  // namespace sorlen::testing
