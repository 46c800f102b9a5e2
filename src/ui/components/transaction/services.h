#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "application/service/saved_transaction.h"
#include "application/service/void_path.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/account.h"
#include "domain/category.h"
#include "domain/electronic_receipt.h"
#include "domain/issuer.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/read_models.h"
#include "domain/recurring_transaction.h"
#include "domain/report_records.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "domain/transaction.h"
#include "domain/transaction_item.h"
#include "domain/user.h"
#include "ui/components/category/category_service.h"
#include "ui/components/taxpayer/tax_payer_service.h"

// What the transaction dialogs ask of the services. The shell's interfaces derive from these,
// so the same service objects are handed to every dialog.
namespace sorlen::ui::components::transaction {

using application::service::SavedTransaction;
using application::service::VoidPath;

class TransactionService {
 public:
  virtual ~TransactionService() = default;

  virtual base::Result<SavedTransaction> CreateTransaction(const base::Context& ctx, domain::Transaction& transaction,
                                                           domain::User acting_user) = 0;
  virtual base::Result<std::vector<domain::TransactionItem>> GetItemsByTransactionID(const base::Context& ctx,
                                                                                     std::int64_t transaction_id) = 0;
  virtual base::Result<domain::Transaction> GetTransactionByID(const base::Context& ctx, std::int64_t id,
                                                               const domain::TransactionOptions& options) = 0;
  virtual base::Result<domain::Reconciliation> ReconcileAccount(const base::Context& ctx, std::int64_t account_id,
                                                                base::Date start_date, base::Date end_date,
                                                                const base::Decimal& actual_ending_balance) = 0;
  virtual base::Status RevertVoidTransaction(const base::Context& ctx, std::int64_t void_id) = 0;
  virtual base::Result<SavedTransaction> UpdateTransaction(const base::Context& ctx, domain::Transaction& transaction,
                                                           domain::User acting_user) = 0;
  // Refused when `path` is not the one the receipt allows as stored at the void.
  virtual base::Result<std::int64_t> VoidTransaction(const base::Context& ctx, std::int64_t id, VoidPath path,
                                                     domain::User acting_user) = 0;
};

class SriService {
 public:
  virtual ~SriService() = default;

  // Whether a void whose credit note failed may be taken back: only when no credit note of it
  // can be at the authority. Asked under a deadline of its own, not the emission's.
  virtual base::Result<bool> CanRevertVoid(const base::Context& ctx, std::int64_t void_tx_id) = 0;
  virtual base::Status EmitirFactura(const base::Context& ctx, std::int64_t transaction_id,
                                     const std::string& signature_password) = 0;
  virtual base::Result<std::string> EmitirNotaCredito(const base::Context& ctx, std::int64_t void_tx_id,
                                                      std::int64_t original_tx_id, const std::string& motivo,
                                                      const std::string& signature_password) = 0;
  virtual base::Result<std::filesystem::path> GenerateRide(const base::Context& ctx, std::int64_t transaction_id) = 0;
  virtual base::Result<std::vector<domain::ReceiptSummary>> GetPendingQueue(const base::Context& ctx) = 0;
  virtual base::Result<domain::ReceiptSyncSummary> ProcessBackgroundSync(const base::Context& ctx) = 0;
  virtual base::Status ResendEmail(const base::Context& ctx, std::int64_t transaction_id) = 0;
  virtual base::Result<std::string> SyncReceipt(const base::Context& ctx, domain::ElectronicReceipt& receipt,
                                                bool wait) = 0;
};

// The category dialogs' operations (the picker's among them) and the look-ups of the sale
// and expense dialogs.
class CategoryService : public category::CategoryService {
 public:
  virtual base::Result<std::vector<domain::Category>> GetAllCategories(const base::Context& ctx) = 0;
  virtual base::Result<domain::Category> GetCategoryByTypeAndName(const base::Context& ctx, const std::string& type,
                                                                  const std::string& name) = 0;
};

// The customer dialogs' operations, the picker's among them.
using TaxPayerService = taxpayer::TaxPayerService;

class IssuerService {
 public:
  virtual ~IssuerService() = default;

  // Absent, without error, when no issuer is configured.
  virtual base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx,
                                                                const domain::IssuerOptions& options) = 0;
};

class RecurringTransactionService {
 public:
  virtual ~RecurringTransactionService() = default;

  virtual base::Status Create(const base::Context& ctx, domain::RecurringTransaction& rule) = 0;
  virtual base::Status Delete(const base::Context& ctx, std::int64_t id) = 0;
  virtual base::Result<std::vector<domain::RecurringTransaction>> GetAll(const base::Context& ctx) = 0;
  virtual base::Result<int> ProcessPendingRecurrences(const base::Context& ctx, domain::User acting_user) = 0;
  // `before` is the rule as it was read: its next-run date is written only when the person
  // changed it, so a run since the reading is not undone.
  virtual base::Status Update(const base::Context& ctx, const domain::RecurringTransaction& rule,
                              const domain::RecurringTransaction& before) = 0;
};

class AccountService {
 public:
  virtual ~AccountService() = default;

  virtual base::Result<std::vector<domain::Account>> GetAllAccounts(const base::Context& ctx) = 0;
};

class ReportService {
 public:
  virtual ~ReportService() = default;

  virtual base::Status GenerateReconciliationReportFile(const base::Context& ctx,
                                                        const domain::Reconciliation& reconciliation,
                                                        const std::filesystem::path& output_path,
                                                        const domain::User& acting_user) = 0;
};

}  // namespace sorlen::ui::components::transaction
