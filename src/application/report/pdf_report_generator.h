#pragma once

#include "application/report/report_writer.h"

namespace sorlen::application::report {

// Writes the reports as A4 PDF documents on the twelve-column row grid, with the legend
// and "n / total" on every page. Failures: the footer's own error when it cannot be
// registered; "failed to generate PDF: <cause>" when the document cannot be laid out or
// drawn (nothing is written then); the file system's error when the file cannot be written,
// which leaves no file (see OutputFile).
class PDFReportGenerator final : public StatementReportWriter {
 public:
  base::Status DailyReport(const base::Context& ctx, const domain::DailyReport& report,
                           const std::filesystem::path& outputPath, const domain::User& currentUser) const override;
  base::Status SelectedTransactionsReport(const base::Context& ctx,
                                          const std::vector<domain::Transaction>& transactions,
                                          const std::filesystem::path& outputPath,
                                          const domain::User& currentUser) const override;
  base::Status ReconciliationStatementReport(const base::Context& ctx, const domain::Reconciliation& reconciliation,
                                             const std::filesystem::path& outputPath,
                                             const domain::User& currentUser) const override;
};

}  // namespace sorlen::application::report
