// Report files from the transactions view: the report dialog's answers written through the
// report service behind the progress dialog.
#include <QDir>
#include <filesystem>

#include "application/service/listed_transaction.h"
#include "ui/app_resources.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/long_running_operation.h"
#include "ui/components/report_dialog.h"
#include "ui/ui.h"

namespace sorlen::ui {

namespace {

// A date that is set but zero counts as no date, so the dialog receives either a real date or
// nothing.
std::optional<base::Date> FilterDate(const std::optional<base::Date>& date) {
  if (!date || date->IsZero()) return std::nullopt;
  return date;
}

std::filesystem::path PathOf(const QString& path) { return std::filesystem::path(path.toStdString()); }

}  // namespace

// Opens the dialog with the dates of the current filter as its starting values. It gets two
// callbacks: one for a report over a range of dates, one for the daily report, which takes no
// dates.
void UI::showReportDialog() {
  auto* dialog = new components::ReportDialog(
      mainWindow, FilterDate(currentTransactionFilters.StartDate), FilterDate(currentTransactionFilters.EndDate),
      [this](const QString& format, const QString& path, base::Date start, base::Date end) {
        generateReportFile(format, path, start, end);
      },
      [this](const QString& format, const QString& path) { generateDailyReportFile(format, path); }, ToolkitIcon);
  dialog->Show();
}

// The work keeps the filters, account and user of the moment the report was asked for.
void UI::generateReportFile(const QString& format, const QString& path, base::Date start, base::Date end) {
  // Works on a copy, so the dates chosen in the dialog replace the filter's dates for this report
  // only and the transactions view keeps its own.
  domain::TransactionFilters filters = currentTransactionFilters;
  filters.StartDate = start;
  filters.EndDate = end;
  // The services are copied into locals so that the work captures them by value and does not read
  // members of the UI while it runs.
  auto transactions = services.TxService;
  auto reports = services.ReportService;
  const std::int64_t account = selectedAccountID;
  // Without a logged-in user the report gets a default-constructed one.
  const domain::User user = currentUser.value_or(domain::User{});
  components::HandleLongRunningOperation(
      mainWindow, QStringLiteral("Generando Reporte de Transacciones..."),
      [=, format = format.toStdString(), path = PathOf(path)](const base::Context& token) -> base::Status {
        // The search text is not applied: the report covers the whole filtered range.
        auto listed = transactions->FindAllTransactionsByAccount(token, account, filters);
        // A failed listing ends the work here, before the report service is asked to write a file.
        if (!listed) return base::Fail(listed.error());
        std::vector<domain::Transaction> records;
        records.reserve(listed->size());
        for (const domain::TransactionSummary& row : *listed) {
          domain::Transaction record = application::service::ListedTransaction(row);
          // The running balance is taken from the listed row itself, in addition to what
          // ListedTransaction() converts.
          record.RunningBalance = row.RunningBalance;
          records.push_back(std::move(record));
        }
        return reports->GenerateReportFile(token, format, records, path, user);
      },
      [this, path] { showReportSaved(path); });
}

// Unlike the range report, this one uses neither the filters nor any dates from the dialog: the
// service computes the report from the account alone, and a second call writes it to the file. If
// the computation fails, the writing is not attempted.
void UI::generateDailyReportFile(const QString& format, const QString& path) {
  auto reports = services.ReportService;
  const std::int64_t account = selectedAccountID;
  const domain::User user = currentUser.value_or(domain::User{});
  components::HandleLongRunningOperation(
      mainWindow, QStringLiteral("Generando Reporte Diario..."),
      [=, format = format.toStdString(), path = PathOf(path)](const base::Context& token) -> base::Status {
        auto report = reports->GenerateDailyReport(token, account);
        if (!report) return base::Fail(report.error());
        return reports->GenerateDailyReportFile(token, *report, path, format, user);
      },
      [this, path] { showReportSaved(path); });
}

// Both kinds of report end here, with the path shown in the platform's own separators.
void UI::showReportSaved(const QString& path) {
  components::ShowInformation(mainWindow, QStringLiteral("Éxito"),
                              QStringLiteral("Reporte guardado en %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace sorlen::ui
