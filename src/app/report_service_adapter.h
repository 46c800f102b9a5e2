/*
 * Gives the UI its reports by forwarding to the application layer's report service. Some calls
 * return figures for the screen, while others write a file to a path that the caller chooses and
 * report just a status. The adapter holds no report data between calls, so whatever a file call
 * needs is passed in again.
 */
#pragma once

#include <memory>
#include <utility>

#include "application/service/report_service.h"
#include "ui/services.h"

namespace sorlen::app {

class ReportServiceAdapter final : public ui::ReportService {
 public:
  explicit ReportServiceAdapter(std::shared_ptr<application::service::ReportService> service)
      : service_(std::move(service)) {}

  base::Result<domain::DailyReport> GenerateDailyReport(const base::Context& ctx, std::int64_t account_id) override {
    return service_->GenerateDailyReport(ctx, account_id);
  }
  // Works on a report the caller already holds, such as one from GenerateDailyReport, so the file
  // can show the same figures as the screen without computing them anew.
  base::Status GenerateDailyReportFile(const base::Context& ctx, const domain::DailyReport& report,
                                       const std::filesystem::path& output_path, const std::string& format,
                                       const domain::User& acting_user) override {
    return service_->GenerateDailyReportFile(ctx, report, output_path, format, acting_user);
  }
  base::Status GenerateReconciliationReportFile(const base::Context& ctx, const domain::Reconciliation& reconciliation,
                                                const std::filesystem::path& output_path,
                                                const domain::User& acting_user) override {
    return service_->GenerateReconciliationReportFile(ctx, reconciliation, output_path, acting_user);
  }
  // The format stands before the data here but after the path in GenerateDailyReportFile.
  // GenerateReconciliationReportFile takes no format at all.
  base::Status GenerateReportFile(const base::Context& ctx, const std::string& format,
                                  const std::vector<domain::Transaction>& transactions,
                                  const std::filesystem::path& output_path, const domain::User& acting_user) override {
    return service_->GenerateReportFile(ctx, format, transactions, output_path, acting_user);
  }
  // Start and end share one type and are not compared here, so a reversed range reaches the
  // service as given.
  base::Result<std::vector<domain::BudgetStatus>> GetBudgetOverview(const base::Context& ctx, base::Timestamp start,
                                                                   base::Timestamp end) override {
    return service_->GetBudgetOverview(ctx, start, end);
  }
  // An empty account_id is forwarded as empty, not replaced by a default account.
  base::Result<domain::FinancialSummary> GetFinancialSummary(const base::Context& ctx, base::Timestamp start,
                                                             base::Timestamp end,
                                                             std::optional<std::int64_t> account_id) override {
    return service_->GetFinancialSummary(ctx, start, end, account_id);
  }

 private:
  std::shared_ptr<application::service::ReportService> service_;
};

}  // namespace sorlen::app
