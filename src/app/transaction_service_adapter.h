/*
 * Connects the user interface's transaction calls to the application service behind
 * ui::TransactionService. Every call is a single forward: arguments keep their order, and the
 * service's result, with its value or error, comes back unchanged. Paging, filters and the acting
 * user are therefore interpreted past this class, which holds nothing but the shared pointer to
 * the service.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/transaction_service.h"
#include "ui/services.h"

namespace sorlen::app {

class TransactionServiceAdapter final : public ui::TransactionService {
 public:
  // The service must be non-null, because the first call dereferences it.
  explicit TransactionServiceAdapter(std::shared_ptr<application::service::TransactionService> service)
      : service_(std::move(service)) {}

  // The transaction is a mutable reference that is passed on uncopied, so whatever the service
  // changes in it is seen by the caller after the call. UpdateTransaction works the same way.
  base::Result<application::service::SavedTransaction> CreateTransaction(const base::Context& ctx,
                                                                         domain::Transaction& transaction,
                                                                         domain::User acting_user) override {
    // The acting user arrives by value and is not used again here, so moving it spares a second
    // copy.
    return service_->CreateTransaction(ctx, transaction, std::move(acting_user));
  }
  base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters) override {
    return service_->FindAllTransactionsByAccount(ctx, account_id, filters);
  }
  // Page and page size share the account id's type, so their order is not checked by the compiler;
  // no range is applied to them here.
  base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const domain::TransactionFilters& filters, const std::optional<std::string>& search) override {
    return service_->FindTransactionsByAccount(ctx, account_id, page, page_size, filters, search);
  }
  base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                             std::int64_t transaction_id) override {
    return service_->GetItemsByTransactionID(ctx, transaction_id);
  }
  base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                       const domain::TransactionOptions& options) override {
    return service_->GetTransactionByID(ctx, id, options);
  }
  // The two dates have one type and must stay in the order start, then end.
  base::Result<domain::Reconciliation> ReconcileAccount(const base::Context& ctx, std::int64_t account_id,
                                                        base::Date start_date, base::Date end_date,
                                                        const base::Decimal& actual_ending_balance) override {
    return service_->ReconcileAccount(ctx, account_id, start_date, end_date, actual_ending_balance);
  }
  base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) override {
    return service_->RevertVoidTransaction(ctx, void_id);
  }
  base::Result<application::service::SavedTransaction> UpdateTransaction(const base::Context& ctx,
                                                                         domain::Transaction& transaction,
                                                                         domain::User acting_user) override {
    return service_->UpdateTransaction(ctx, transaction, std::move(acting_user));
  }
  // The path is the caller's choice and is handed on as given; this class does not derive it from
  // the transaction.
  base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id,
                                             application::service::VoidPath path, domain::User acting_user) override {
    return service_->VoidTransaction(ctx, id, path, std::move(acting_user));
  }

 private:
  // Held by shared pointer, so the service cannot be destroyed while the adapter still exists.
  std::shared_ptr<application::service::TransactionService> service_;
};

}  // namespace sorlen::app
