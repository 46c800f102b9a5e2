/*
 * Assembles the three PDF reports as documents held in memory. Each builder starts from
 * ReportDocument, which sets the page and registers the footer, then appends blocks in the order
 * they appear on paper. The table's balance texts are prepared before the table: the selection
 * uses the balances its transactions carry, while the daily and reconciliation reports rebuild
 * them from an opening figure. A footer error is returned before any body row is added.
 */
#include "application/report/pdf_report_documents.h"

#include "application/report/pdf_report_blocks.h"
#include "application/report/running_balances.h"
#include "base/clock.h"

namespace sorlen::application::report {

namespace {

namespace pdf = infrastructure::pdf;

base::Result<pdf::Document> ReportDocument(const domain::User& user) {
  // Set field by field: g++ 12 at -O3 misreads a designated initializer of the font's name.
  pdf::DocumentConfig config;
  // In millimetres. On a 297 mm page, 15 + 20 of margins and the 40 mm footer leave 222 mm for the
  // body, so a change here moves the page breaks.
  config.margins = {.left = 10, .right = 10, .top = 15, .bottom = 20};
  config.default_font.family = "arial";
  config.default_font.style = pdf::FontStyle::Regular;
  config.default_font.size = 10;
  config.default_font.color = {};
  config.page_numbers = "{current} / {total}";
  pdf::Document doc(std::move(config));
  if (auto registered = doc.RegisterFooter(ReportFooter(user)); !registered) {
    return std::unexpected(registered.error());
  }
  return doc;
}

// The "Saldo" texts of a newest-first listing rebuilt from the balance before its oldest row.
std::vector<std::string> BalancesFrom(const base::Decimal& opening, const std::vector<domain::Transaction>& listing) {
  // One text per balance, in the order RunningBalances gives them, because TransactionTable pairs
  // texts and rows by index.
  std::vector<std::string> texts;
  for (const base::Decimal& balance : RunningBalances(opening, listing)) texts.push_back("$" + balance.ToFixed(2));
  return texts;
}

}  // namespace

base::Result<pdf::Document> SelectedTransactionsDocument(const std::vector<domain::Transaction>& transactions,
                                                         const domain::User& user) {
  auto doc = ReportDocument(user);
  if (!doc) return doc;
  doc->AddRow(TitleRow("Reporte de Transacciones"));
  // A selection comes with no opening balance to sum from, so each row shows its recorded one.
  doc->AddRows(TransactionTable(transactions, RecordedBalances(transactions)));
  return doc;
}

base::Result<pdf::Document> DailyReportDocument(const domain::DailyReport& report, const domain::User& user) {
  auto doc = ReportDocument(user);
  if (!doc) return doc;
  // The report date is an instant; it is reduced to its local calendar day, so the title carries
  // no time.
  doc->AddRow(TitleRow("Cierre de Caja - " + base::LocalDate(report.ReportDate).ToIso()));
  doc->AddRow(AccountRow(report.AccountName));
  doc->AddRows(DailySummary(report));
  doc->AddRow(pdf::Row{10});
  doc->AddRow(SectionRow("Detalle de Transacciones"));
  doc->AddRows(TransactionTable(report.Transactions, BalancesFrom(report.OpeningBalance, report.Transactions)));
  doc->AddRows(SignatureBlock());
  return doc;
}

base::Result<pdf::Document> ReconciliationDocument(const domain::Reconciliation& reconciliation,
                                                   const domain::User& user) {
  auto doc = ReportDocument(user);
  if (!doc) return doc;
  doc->AddRow(TitleRow("Reporte de Reconciliación de Cuenta"));
  doc->AddRows(ReconciliationSummary(reconciliation));
  doc->AddRow(pdf::Row{10});
  doc->AddRow(SectionRow("Transacciones Incluidas"));
  // The starting balance plays the part that the opening balance has in the daily report.
  doc->AddRows(TransactionTable(reconciliation.Transactions,
                                BalancesFrom(reconciliation.StartingBalance, reconciliation.Transactions)));
  return doc;
}

}  // namespace sorlen::application::report
