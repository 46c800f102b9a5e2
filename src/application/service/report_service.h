#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/date.h"
#include "base/decimal.h"
#include "base/error.h"
#include "domain/report_records.h"
#include "domain/transaction.h"
#include "domain/user.h"

namespace sorlen::application::service {

// The format texts of the report files, compared exactly.
inline constexpr std::string_view kReportFormatCSV = "CSV";
inline constexpr std::string_view kReportFormatPDF = "PDF";
inline constexpr std::string_view kReportFormatExcel = "EXCEL";

// Refusal of a report file to a user whose role may not see reports (kind PermissionDenied).
inline constexpr std::string_view kReportsNotAllowed = "el usuario no tiene permiso para generar reportes";

// A report file that could not be written: this, then ": " and the writer's reason in Spanish
// ("no se pudo crear el archivo <path>: la carpeta o el archivo no existe"), when it gave one.
inline constexpr const char* kReportNotSaved = "no se pudo guardar el reporte";

// Every report of the program. It only reads: nothing is written to the database. Periods
// given as instants cover the local calendar days from the start's to the end's, both
// included.
class ReportService {
 public:
  virtual ~ReportService() = default;

  // Income ("Ingreso") and expense ("Egreso") totals with their breakdown by category, of
  // one account or of all (no account). A breakdown that cannot be read is logged and left
  // empty; only failing totals fail the call.
  virtual base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Timestamp start,
                                                                     base::Timestamp end,
                                                                     std::optional<std::int64_t> account_id) = 0;
  // One row per budgeted expense category over every account, the monthly budget scaled to
  // periods longer than 32 days; highest percentage first.
  virtual base::Result<std::vector<domain::BudgetStatus>> GetBudgetOverview(const base::Context& ctx,
                                                                           base::Timestamp start,
                                                                           base::Timestamp end) = 0;
  // The cash-closing figures of the account for today, as of now.
  virtual base::Result<domain::DailyReport> GenerateDailyReport(const base::Context& ctx,
                                                                std::int64_t account_id) = 0;
  // The account's movement over the days; the difference is calculated minus actual.
  virtual base::Result<domain::Reconciliation> GetReconciliation(const base::Context& ctx, std::int64_t account_id,
                                                                 base::Date start, base::Date end,
                                                                 const base::Decimal& actual_ending_balance) = 0;

  // The file operations need an acting user with CanViewReports, and amounts that are finite
  // numbers; the writer's own error comes back unchanged.
  virtual base::Status GenerateReportFile(const base::Context& ctx, const std::string& format,
                                          const std::vector<domain::Transaction>& transactions,
                                          const std::filesystem::path& output_path,
                                          const domain::User& acting_user) = 0;
  virtual base::Status GenerateDailyReportFile(const base::Context& ctx, const domain::DailyReport& report,
                                               const std::filesystem::path& output_path, const std::string& format,
                                               const domain::User& acting_user) = 0;
  // Always a PDF.
  virtual base::Status GenerateReconciliationReportFile(const base::Context& ctx,
                                                        const domain::Reconciliation& reconciliation,
                                                        const std::filesystem::path& output_path,
                                                        const domain::User& acting_user) = 0;
};

}  // namespace sorlen::application::service
