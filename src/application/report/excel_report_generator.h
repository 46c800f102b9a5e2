#pragma once

#include "application/report/report_writer.h"

namespace sorlen::application::report {

// Writes reports as XLSX workbooks of one sheet: labels and the user's texts as string
// cells only (never formulas), amounts as number cells in the accounting format, dates as
// date-time cells. The file is written once at the end, and a failure leaves nothing behind.
// Failures: the path checks of XlsxWorkbook::Save and the file system's error when the file
// cannot be created or written.
class ExcelReportGenerator final : public ReportWriter {
 public:
  // Sheet "Cierre Diario"; the acting user is not printed.
  base::Status DailyReport(const base::Context& ctx, const domain::DailyReport& report,
                           const std::filesystem::path& outputPath, const domain::User& currentUser) const override;
  // Sheet "Transacciones", stamped with the current local time.
  base::Status SelectedTransactionsReport(const base::Context& ctx,
                                          const std::vector<domain::Transaction>& transactions,
                                          const std::filesystem::path& outputPath,
                                          const domain::User& currentUser) const override;
};

}  // namespace sorlen::application::report
