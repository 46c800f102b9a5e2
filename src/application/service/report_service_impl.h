#pragma once

#include <memory>

#include "application/report/report_writer.h"
#include "application/service/report_service.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Reads through the root unit of work without opening a database transaction and hands
// report files to the writers; keeps no state, so several tasks may call it at once.
class ReportServiceImpl final : public ReportService {
 public:
  ReportServiceImpl(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<const report::ReportWriter> csv_generator,
                    std::shared_ptr<const report::StatementReportWriter> pdf_generator,
                    std::shared_ptr<const report::ReportWriter> excel_generator,
                    std::shared_ptr<logging::Logger> info_logger, std::shared_ptr<logging::Logger> error_logger);

  // Failing totals: the repository's error, unchanged, after the log line
  // "Failed to get financial summary totals: <error>".
  base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Timestamp start,
                                                             base::Timestamp end,
                                                             std::optional<std::int64_t> account_id) override;
  // Failing: the repository's error, unchanged ("failed to get budget execution: <cause>").
  base::Result<std::vector<domain::BudgetStatus>> GetBudgetOverview(const base::Context& ctx, base::Timestamp start,
                                                                   base::Timestamp end) override;
  // An account that cannot be read is named "Caja / Banco Desconocido"; then
  // "failed to get current balance: <cause>" (an account that does not exist, for one) and
  // "failed to get daily transactions: <cause>".
  base::Result<domain::DailyReport> GenerateDailyReport(const base::Context& ctx, std::int64_t account_id) override;
  // The repository's error, unchanged, after the log line "Failed to get reconciliation data: <error>".
  base::Result<domain::Reconciliation> GetReconciliation(const base::Context& ctx, std::int64_t account_id,
                                                         base::Date start, base::Date end,
                                                         const base::Decimal& actual_ending_balance) override;

  // kReportsNotAllowed; an amount that is not a finite number; after the log line, any
  // other format text: "unsupported report format: <format>". Nothing is written then. A
  // writer's failure is logged whole and returned as kReportNotSaved with its Spanish reason.
  base::Status GenerateReportFile(const base::Context& ctx, const std::string& format,
                                  const std::vector<domain::Transaction>& transactions,
                                  const std::filesystem::path& output_path, const domain::User& acting_user) override;
  base::Status GenerateDailyReportFile(const base::Context& ctx, const domain::DailyReport& report,
                                       const std::filesystem::path& output_path, const std::string& format,
                                       const domain::User& acting_user) override;
  base::Status GenerateReconciliationReportFile(const base::Context& ctx, const domain::Reconciliation& reconciliation,
                                                const std::filesystem::path& output_path,
                                                const domain::User& acting_user) override;

 private:
  // Nothing for a format text that names no writer.
  const report::ReportWriter* WriterFor(const std::string& format) const;
  base::Status CheckRequest(const domain::User& acting_user, const char* report,
                            const std::vector<domain::Transaction>& transactions) const;
  // A writer's outcome as the person reads it.
  base::Status Written(base::Status written) const;

  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<const report::ReportWriter> csv_generator_;
  std::shared_ptr<const report::StatementReportWriter> pdf_generator_;
  std::shared_ptr<const report::ReportWriter> excel_generator_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
};

std::unique_ptr<ReportServiceImpl> NewReportService(std::shared_ptr<domain::UnitOfWork> uow,
                                                    std::shared_ptr<const report::ReportWriter> csv_generator,
                                                    std::shared_ptr<const report::StatementReportWriter> pdf_generator,
                                                    std::shared_ptr<const report::ReportWriter> excel_generator,
                                                    std::shared_ptr<logging::Logger> info_logger,
                                                    std::shared_ptr<logging::Logger> error_logger);

}  // namespace sorlen::application::service
