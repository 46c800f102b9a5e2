/*
 * Answers report queries from the repositories and hands finished records to the CSV, PDF and
 * Excel writers. The query methods read through the unit of work, reduce instants to local
 * calendar days and complete the result before returning it. The file methods share one path:
 * CheckRequest, a log line, the choice of writer, the writer's call, then Written, which turns the
 * outcome into what the person reads. Data passes between the two halves only through the caller,
 * who hands a queried record back to have it written.
 */
#include "application/service/report_service_impl.h"

#include <string>
#include <utility>

#include "application/service/budget_period.h"
#include "application/service/daily_cash_report.h"
#include "application/service/report_amounts.h"

namespace sorlen::application::service {

namespace {

// Stands in for the account's name in the daily report when the account lookup fails.
constexpr const char* kUnknownAccountName = "Caja / Banco Desconocido";

base::Error UnsupportedFormat(const std::string& format) {
  return base::Error("unsupported report format: " + format, base::ErrorKind::InvalidInput);
}

}  // namespace

// The unit of work, both loggers and the PDF writer must not be null, since methods here
// dereference them without a test. A null CSV or Excel writer would instead surface as an
// unsupported format, because WriterFor hands out the raw pointer.
ReportServiceImpl::ReportServiceImpl(std::shared_ptr<domain::UnitOfWork> uow,
                                     std::shared_ptr<const report::ReportWriter> csv_generator,
                                     std::shared_ptr<const report::StatementReportWriter> pdf_generator,
                                     std::shared_ptr<const report::ReportWriter> excel_generator,
                                     std::shared_ptr<logging::Logger> info_logger,
                                     std::shared_ptr<logging::Logger> error_logger)
    : uow_(std::move(uow)),
      csv_generator_(std::move(csv_generator)),
      pdf_generator_(std::move(pdf_generator)),
      excel_generator_(std::move(excel_generator)),
      info_logger_(std::move(info_logger)),
      error_logger_(std::move(error_logger)) {}

base::Result<domain::FinancialSummary> ReportServiceImpl::GetFinancialSummary(const base::Context& ctx,
                                                                              base::Timestamp start,
                                                                              base::Timestamp end,
                                                                              std::optional<std::int64_t> account_id) {
  domain::ReportRepository& reports = uow_->Reports();
  // The time of day is dropped at both ends: from 3 March 15:00 to 5 March 09:00 local time, the
  // queries receive 3 March and 5 March, and all three below share these same bounds.
  const base::Date first = base::LocalDate(start);
  const base::Date last = base::LocalDate(end);
  auto summary = reports.GetFinancialSummary(ctx, first, last, account_id);
  if (!summary) {
    error_logger_->Printf("Failed to get financial summary totals: %s", summary.error().Message());
    return summary;
  }
  // A breakdown is an extra for the charts: its failure leaves the totals standing.
  if (auto income = reports.GetIncomeByCategory(ctx, first, last, account_id)) {
    // Moves the rows out of the result, which is not used again; on failure the field keeps what
    // the totals query left in it.
    summary->IncomeByCategory = *std::move(income);
  } else {
    error_logger_->Printf("Failed to get income breakdown: %s", income.error().Message());
  }
  if (auto expenses = reports.GetExpensesByCategory(ctx, first, last, account_id)) {
    summary->ExpensesByCategory = *std::move(expenses);
  } else {
    error_logger_->Printf("Failed to get expenses breakdown: %s", expenses.error().Message());
  }
  return summary;
}

base::Result<std::vector<domain::BudgetStatus>> ReportServiceImpl::GetBudgetOverview(const base::Context& ctx,
                                                                                    base::Timestamp start,
                                                                                    base::Timestamp end) {
  // The repository's error already names the step.
  auto statuses = uow_->Reports().GetBudgetExecution(ctx, base::LocalDate(start), base::LocalDate(end));
  if (!statuses) return statuses;
  // Adjusts the rows in place and takes the original instants, not the local dates the query used.
  ApplyBudgetPeriod(*statuses, start, end);
  return statuses;
}

base::Result<domain::DailyReport> ReportServiceImpl::GenerateDailyReport(const base::Context& ctx,
                                                                        std::int64_t account_id) {
  // The clock is read once, so the report's timestamp and the day it covers agree even if midnight
  // passes during the queries.
  const base::Timestamp now = base::Now();
  const base::Date today = base::LocalDate(now);

  std::string account_name = kUnknownAccountName;
  // A failed lookup is neither logged nor returned: only the name is lost, and the balance read
  // below decides whether the report can go on.
  if (auto account = uow_->Accounts().GetAccountByID(ctx, account_id)) account_name = std::move(account->Name);

  // Counts only the transactions dated before today.
  auto opening = uow_->Transactions().GetBalanceAsOf(ctx, account_id, today);
  if (!opening) return base::Wrap(opening.error(), "failed to get current balance");

  domain::TransactionFilters filters;
  // Both bounds are today, so the filter picks up exactly where the opening balance stops and no
  // transaction counts in both.
  filters.StartDate = today;
  filters.EndDate = today;
  auto day = uow_->Transactions().FindAllTransactionsByAccount(ctx, account_id, filters, std::nullopt);
  if (!day) return base::Wrap(day.error(), "failed to get daily transactions");

  // The name and the opening balance are moved into the report and must not be read afterwards. A
  // failure here carries the same prefix as a failed read of the day's transactions; only the
  // cause after it tells them apart.
  auto report = BuildDailyReport(account_id, std::move(account_name), now, *std::move(opening), *day);
  if (!report) return base::Wrap(report.error(), "failed to get daily transactions");
  return report;
}

base::Result<domain::Reconciliation> ReportServiceImpl::GetReconciliation(const base::Context& ctx,
                                                                          std::int64_t account_id, base::Date start,
                                                                          base::Date end,
                                                                          const base::Decimal& actual_ending_balance) {
  auto reconciliation = uow_->Reports().GetReconciliation(ctx, account_id, start, end);
  if (!reconciliation) {
    error_logger_->Printf("Failed to get reconciliation data: %s", reconciliation.error().Message());
    return reconciliation;
  }
  // The caller's figure replaces whatever ending balance the repository supplied, while the
  // calculated one stays beside it. With 1000 calculated and 950 actual, the difference is 50; a
  // negative difference means more money was found than calculated.
  reconciliation->EndingBalance = actual_ending_balance;
  // Calculated minus actual: the opposite sign of the transaction service's reconciliation.
  reconciliation->Difference = reconciliation->CalculatedEndingBalance - actual_ending_balance;
  return reconciliation;
}

base::Status ReportServiceImpl::GenerateReportFile(const base::Context& ctx, const std::string& format,
                                                   const std::vector<domain::Transaction>& transactions,
                                                   const std::filesystem::path& output_path,
                                                   const domain::User& acting_user) {
  // Comes before the format is looked at, so a user without permission gets the permission refusal
  // even for an unknown format, and a refused request leaves no "Generating" line.
  if (auto allowed = CheckRequest(acting_user, "transactions", transactions); !allowed) return allowed;
  info_logger_->Printf("Generating %s report for %zu transactions by %s", format, transactions.size(),
                       acting_user.Username);
  const report::ReportWriter* writer = WriterFor(format);
  if (writer == nullptr) return base::Fail(UnsupportedFormat(format));
  return Written(writer->SelectedTransactionsReport(ctx, transactions, output_path, acting_user));
}

base::Status ReportServiceImpl::GenerateDailyReportFile(const base::Context& ctx, const domain::DailyReport& report,
                                                        const std::filesystem::path& output_path,
                                                        const std::string& format, const domain::User& acting_user) {
  // Only the rows' amounts and running balances are tested here, not the report's own totals.
  if (auto allowed = CheckRequest(acting_user, "daily", report.Transactions); !allowed) return allowed;
  info_logger_->Printf("Generating Daily %s report for date %s by %s", format,
                       base::FormatLocal(report.ReportDate, "%Y-%m-%d"), acting_user.Username);
  const report::ReportWriter* writer = WriterFor(format);
  if (writer == nullptr) return base::Fail(UnsupportedFormat(format));
  return Written(writer->DailyReport(ctx, report, output_path, acting_user));
}

base::Status ReportServiceImpl::GenerateReconciliationReportFile(const base::Context& ctx,
                                                                 const domain::Reconciliation& reconciliation,
                                                                 const std::filesystem::path& output_path,
                                                                 const domain::User& acting_user) {
  if (auto allowed = CheckRequest(acting_user, "reconciliation", reconciliation.Transactions); !allowed) {
    return allowed;
  }
  info_logger_->Printf("Generating Reconciliation PDF report for account %ld by %s", reconciliation.AccountID,
                       acting_user.Username);
  // Calls the PDF writer directly, without WriterFor: this statement needs the
  // StatementReportWriter type, and the CSV and Excel writers are held as plain ReportWriter.
  return Written(pdf_generator_->ReconciliationStatementReport(ctx, reconciliation, output_path, acting_user));
}

// Success passes through untouched. A failure is logged in full, then wrapped under the Spanish
// text with the original error kept as its cause.
base::Status ReportServiceImpl::Written(base::Status written) const {
  if (written) return written;
  error_logger_->Printf("No se pudo guardar el reporte: %s", base::LogText(written.error()));
  // The writers' steps are English; the person reads the reason they put into Spanish.
  const base::Error* reason = base::ExplainedCause(written.error());
  std::string text = kReportNotSaved;
  if (reason != nullptr) text += ": " + reason->Message();
  // Text and kind are both taken before the error is moved in the next statement, since the reason
  // may point into that error. Without an explained reason, the text stays the bare
  // kReportNotSaved and the kind is Generic.
  const base::ErrorKind kind = reason != nullptr ? reason->Kind() : base::ErrorKind::Generic;
  return base::Fail(base::Error::WrapAs(std::move(written.error()), std::move(text), kind));
}

// The comparison is exact, so "csv" or "Excel" gives nullptr, which callers must test before use.
// The pointer is borrowed: the service keeps ownership.
const report::ReportWriter* ReportServiceImpl::WriterFor(const std::string& format) const {
  if (format == kReportFormatCSV) return csv_generator_.get();
  if (format == kReportFormatPDF) return pdf_generator_.get();
  if (format == kReportFormatExcel) return excel_generator_.get();
  return nullptr;
}

// The role is tested before the amounts, so a refused user learns nothing about the data. The
// report argument is only a word for the log line.
base::Status ReportServiceImpl::CheckRequest(const domain::User& acting_user, const char* report,
                                             const std::vector<domain::Transaction>& transactions) const {
  // The dialogs hide the reports from other roles; this holds for any other caller too.
  if (!acting_user.CanViewReports()) {
    error_logger_->Printf("Refused the %s report file to user %s (role %s)", report, acting_user.Username,
                          acting_user.Role);
    return base::Fail(std::string(kReportsNotAllowed), base::ErrorKind::PermissionDenied);
  }
  return CheckFiniteAmounts(transactions);
}

// The CSV and Excel parameters have the same type, so swapping them compiles and would send each
// format to the other's writer.
std::unique_ptr<ReportServiceImpl> NewReportService(std::shared_ptr<domain::UnitOfWork> uow,
                                                    std::shared_ptr<const report::ReportWriter> csv_generator,
                                                    std::shared_ptr<const report::StatementReportWriter> pdf_generator,
                                                    std::shared_ptr<const report::ReportWriter> excel_generator,
                                                    std::shared_ptr<logging::Logger> info_logger,
                                                    std::shared_ptr<logging::Logger> error_logger) {
  return std::make_unique<ReportServiceImpl>(std::move(uow), std::move(csv_generator), std::move(pdf_generator),
                                             std::move(excel_generator), std::move(info_logger),
                                             std::move(error_logger));
}

}  // namespace sorlen::application::service
