#include "application/report/pdf_report_documents.h"

#include "application/report/daily_balances.h"
#include "application/report/pdf_report_blocks.h"
#include "base/clock.h"

namespace sorlen::application::report {

namespace {

namespace pdf = infrastructure::pdf;

base::Result<pdf::Document> ReportDocument(const domain::User& user) {
  // Set field by field: g++ 12 at -O3 misreads a designated initializer of the font's name.
  pdf::DocumentConfig config;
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

std::vector<std::string> DailyBalanceTexts(const domain::DailyReport& report) {
  std::vector<std::string> texts;
  for (const base::Decimal& balance : DailyRunningBalances(report)) texts.push_back("$" + balance.ToFixed(2));
  return texts;
}

}  // namespace

base::Result<pdf::Document> SelectedTransactionsDocument(const std::vector<domain::Transaction>& transactions,
                                                         const domain::User& user) {
  auto doc = ReportDocument(user);
  if (!doc) return doc;
  doc->AddRow(TitleRow("Reporte de Transacciones"));
  doc->AddRows(TransactionTable(transactions, RecordedBalances(transactions)));
  return doc;
}

base::Result<pdf::Document> DailyReportDocument(const domain::DailyReport& report, const domain::User& user) {
  auto doc = ReportDocument(user);
  if (!doc) return doc;
  doc->AddRow(TitleRow("Cierre de Caja - " + base::LocalDate(report.ReportDate).ToIso()));
  doc->AddRow(AccountRow(report.AccountName));
  doc->AddRows(DailySummary(report));
  doc->AddRow(pdf::Row{10});
  doc->AddRow(SectionRow("Detalle de Transacciones"));
  doc->AddRows(TransactionTable(report.Transactions, DailyBalanceTexts(report)));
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
  doc->AddRows(TransactionTable(reconciliation.Transactions, RecordedBalances(reconciliation.Transactions)));
  return doc;
}

}  // namespace sorlen::application::report
