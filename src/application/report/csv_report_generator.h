#pragma once

#include "application/report/report_writer.h"

namespace sorlen::application::report {

// Writes reports as comma-separated UTF-8 text, one line feed per line. Texts of the
// user's data that a spreadsheet would run as a formula get a leading apostrophe.
// Failures: "failed to create CSV file: <cause>"; in the selection, "failed to write CSV
// header: <cause>" and "failed to write CSV record: <cause>"; in the daily report, the write
// error itself; for the closing lines and the final flush, "failed to write CSV file:
// <cause>"; "failed to close CSV file: <cause>". A report that fails part-way leaves no
// file (see OutputFile).
class CSVReportGenerator final : public ReportWriter {
 public:
  base::Status DailyReport(const base::Context& ctx, const domain::DailyReport& report,
                           const std::filesystem::path& outputPath, const domain::User& currentUser) const override;
  base::Status SelectedTransactionsReport(const base::Context& ctx,
                                          const std::vector<domain::Transaction>& transactions,
                                          const std::filesystem::path& outputPath,
                                          const domain::User& currentUser) const override;
};

}  // namespace sorlen::application::report
