#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/account.h"
#include "domain/category.h"
#include "domain/electronic_receipt.h"
#include "domain/emission_point.h"
#include "domain/issuer.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/read_models.h"
#include "domain/recurring_transaction.h"
#include "domain/report_records.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "domain/transaction.h"
#include "domain/transaction_filters.h"
#include "domain/transaction_item.h"
#include "domain/user.h"
#include "ui/components/account/account_service.h"
#include "ui/components/category/category_service.h"
#include "ui/components/taxpayer/tax_payer_service.h"
#include "ui/components/transaction/services.h"
#include "ui/components/emission_point_service.h"
#include "ui/components/user/user_service.h"

// The services as the desktop shell sees them: the shell declares what it calls, so views
// depend on these interfaces and never on the engine's classes.
namespace sorlen::ui {

// Money accounts: the account dialogs' operations and the account list of the transaction
// dialogs, one operation under both names.
class AccountService : public components::account::AccountService, public components::transaction::AccountService {
 public:
  using components::account::AccountService::GetAllAccounts;
};

// Income and expense categories, system categories included.
class CategoryService : public components::transaction::CategoryService {};

// Entering, editing, voiding and listing transactions, and reconciling an account.
class TransactionService : public components::transaction::TransactionService {
 public:
  virtual base::Result<std::vector<domain::TransactionSummary>> FindAllTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, const domain::TransactionFilters& filters) = 0;
  virtual base::Result<domain::PaginatedResult<domain::TransactionSummary>> FindTransactionsByAccount(
      const base::Context& ctx, std::int64_t account_id, std::int64_t page, std::int64_t page_size,
      const domain::TransactionFilters& filters, const std::optional<std::string>& search) = 0;
};

// Logging in, the first run and password recovery beside the user dialogs' operations; `proof` is the database
// password of the configuration, asked before anyone has logged in.
class UserService : public components::user::UserService {
 public:
  virtual base::Result<std::vector<domain::User>> GetAdminUsers(const base::Context& ctx,
                                                                const std::string& proof) = 0;
  virtual base::Result<bool> HasUsers(const base::Context& ctx) = 0;
  virtual base::Result<domain::User> Login(const base::Context& ctx, const std::string& username,
                                           const std::string& password) = 0;
  virtual base::Status ResetPassword(const base::Context& ctx, const std::string& username,
                                     const std::string& new_password, const std::string& proof) = 0;
};

// Reports on screen and as files; it only reads.
class ReportService : public components::transaction::ReportService {
 public:
  virtual base::Result<domain::DailyReport> GenerateDailyReport(const base::Context& ctx,
                                                                std::int64_t account_id) = 0;
  virtual base::Status GenerateDailyReportFile(const base::Context& ctx, const domain::DailyReport& report,
                                               const std::filesystem::path& output_path, const std::string& format,
                                               const domain::User& acting_user) = 0;
  virtual base::Status GenerateReportFile(const base::Context& ctx, const std::string& format,
                                          const std::vector<domain::Transaction>& transactions,
                                          const std::filesystem::path& output_path,
                                          const domain::User& acting_user) = 0;
  virtual base::Result<std::vector<domain::BudgetStatus>> GetBudgetOverview(const base::Context& ctx,
                                                                           base::Timestamp start,
                                                                           base::Timestamp end) = 0;
  virtual base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Timestamp start,
                                                                     base::Timestamp end,
                                                                     std::optional<std::int64_t> account_id) = 0;
};

// Recurring rules and the catch-up that generates their due transactions.
class RecurringTransactionService : public components::transaction::RecurringTransactionService {};

// The issuing business, its emission points and its certificate password.
class IssuerService : public components::transaction::IssuerService, public components::EmissionPointService {
 public:
  virtual base::Result<std::optional<domain::Issuer>> GetIssuerConfig(const base::Context& ctx) = 0;
  // Reads the operating system's credential store, not the database: no deadline.
  virtual base::Result<std::string> GetSignaturePassword(const std::string& ruc) = 0;
  virtual base::Status SaveIssuerConfig(const base::Context& ctx, domain::Issuer& issuer,
                                        const std::string& certificate_password) = 0;
};

// Electronic receipts with the tax authority.
class SriService : public components::transaction::SriService {};

// Customers and their addresses: the customer dialogs' operations and the search by name.
class TaxPayerService : public components::taxpayer::TaxPayerService {
 public:
  virtual base::Result<std::vector<domain::TaxPayerSummary>> Search(const base::Context& ctx,
                                                                    const std::string& query) = 0;
};

// What start-up hands the user interface: one object per service. The field names repeat
// the interface names, so the types are written qualified.
struct Services {
  std::shared_ptr<ui::AccountService> AccService;
  std::shared_ptr<ui::CategoryService> CatService;
  std::shared_ptr<ui::TransactionService> TxService;
  std::shared_ptr<ui::UserService> UserService;
  std::shared_ptr<ui::ReportService> ReportService;
  std::shared_ptr<ui::RecurringTransactionService> RecurService;
  std::shared_ptr<ui::IssuerService> IssuerService;
  std::shared_ptr<ui::SriService> SriService;
  std::shared_ptr<ui::TaxPayerService> TaxService;
};

}  // namespace sorlen::ui
