#pragma once

#include <filesystem>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/report_records.h"
#include "domain/transaction.h"
#include "domain/user.h"

namespace sorlen::application::report {

// A writer of the daily cash-closing report and of a selection of transactions, as the
// report service picks one by format. Writers keep no state; one serves every task. The
// context is accepted for the service's sake: writing a file does not watch it.
class ReportWriter {
 public:
  virtual ~ReportWriter() = default;

  virtual base::Status DailyReport(const base::Context& ctx, const domain::DailyReport& report,
                                   const std::filesystem::path& outputPath, const domain::User& currentUser) const = 0;
  virtual base::Status SelectedTransactionsReport(const base::Context& ctx,
                                                  const std::vector<domain::Transaction>& transactions,
                                                  const std::filesystem::path& outputPath,
                                                  const domain::User& currentUser) const = 0;
};

// A writer that also prints the reconciliation statement of an account.
class StatementReportWriter : public ReportWriter {
 public:
  virtual base::Status ReconciliationStatementReport(const base::Context& ctx,
                                                     const domain::Reconciliation& reconciliation,
                                                     const std::filesystem::path& outputPath,
                                                     const domain::User& currentUser) const = 0;
};

}  // namespace sorlen::application::report
