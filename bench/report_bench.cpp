// Time to write the daily cash-closing report of a busy day (10,000 transactions) as CSV,
// XLSX and PDF, each to a file in the temporary folder.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/report/csv_report_generator.h"
#include "application/report/excel_report_generator.h"
#include "application/report/pdf_report_generator.h"

namespace {

using namespace sorlen;
using application::report::ReportWriter;

// Builds one synthetic day in memory and has three report writers turn it into files, so the
// timings differ only by the writer. BusyDay fills the transactions and adds them up into the
// report's totals. WriteDaily keeps that report for all three benchmarks, times nothing but the
// writer's call, then records the size of the file and deletes it.
constexpr int kTransactions = 10000;

domain::Category MakeCategory(const char* name, const char* type) {
  domain::Category category;
  category.Name = name;
  category.Type = type;
  return category;
}

// Newest first, as the report service lists the day: two sales to every expense, card and cash.
domain::DailyReport BusyDay() {
  domain::DailyReport report;
  report.AccountID = 1;
  report.AccountName = "Caja Principal";
  report.ReportDate = base::Now();
  report.OpeningBalance = *base::Decimal::Parse("1500.00");
  const base::Date day = base::LocalDate(report.ReportDate);
  domain::PaymentMethodAmount card{"Tarjeta Crédito/Débito", {}, 0};
  domain::PaymentMethodAmount cash{"Efectivo", {}, 0};
  for (int i = kTransactions; i >= 1; --i) {
    domain::Transaction t;
    t.ID = i;
    t.TransactionDate = day;
    // Of the ids 1 to 10,000, 3,333 divide by three and become expenses; the other 6,667 are
    // sales, 3,334 with an even id (card) and 3,333 with an odd one (cash).
    const bool expense = i % 3 == 0;
    t.TransactionNumber = std::string(expense ? "EGR" : "ING") + "-202503-" + std::to_string(i);
    t.Description = expense ? "Compra de suministros de oficina" : "Venta de mercadería al por menor";
    t.Amount = expense ? 12.35 : 27.80;
    t.PaymentMethodCode = i % 2 == 0 ? "19" : "01";
    t.Category = expense ? MakeCategory("Suministros", "Egreso") : MakeCategory("Ventas", "Ingreso");
    // Converted so that the totals add up in Decimal although Amount is a double.
    const base::Decimal amount = *base::Decimal::FromDouble(t.Amount);
    if (expense) {
      report.DailyExpenses += amount;
    } else {
      report.DailyIncome += amount;
      auto& method = t.PaymentMethodCode == "19" ? card : cash;
      method.Amount += amount;
      ++method.Count;
    }
    report.Transactions.push_back(std::move(t));
  }
  // Copies both tallies, so it has to follow the loop. Expenses never reach them, hence their
  // amounts add up to DailyIncome.
  report.IncomeByMethod = {card, cash};
  report.CurrentBalance = report.OpeningBalance + report.DailyIncome - report.DailyExpenses;
  report.DailyProfitLoss = report.DailyIncome - report.DailyExpenses;
  return report;
}

void WriteDaily(benchmark::State& state, const ReportWriter& writer, const char* extension) {
  // Built once, on the first call, and shared by every format and by the repeated calls the
  // library makes to settle its iteration count.
  static const domain::DailyReport report = BusyDay();
  domain::User user;
  user.FirstName = "Ana";
  user.LastName = "Pérez";
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("sorlen-report-bench" + std::string(extension));
  const base::Context ctx;
  for (auto _ : state) {
    auto written = writer.DailyReport(ctx, report, path, user);
    if (!written) state.SkipWithError(written.error().Message().c_str());
  }
  std::error_code ec;
  // The error code keeps a file that was never written from throwing here.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
  std::filesystem::remove(path, ec);
}

void BM_DailyCsv(benchmark::State& state) { WriteDaily(state, application::report::CSVReportGenerator(), ".csv"); }
void BM_DailyXlsx(benchmark::State& state) { WriteDaily(state, application::report::ExcelReportGenerator(), ".xlsx"); }
void BM_DailyPdf(benchmark::State& state) { WriteDaily(state, application::report::PDFReportGenerator(), ".pdf"); }

BENCHMARK(BM_DailyCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
