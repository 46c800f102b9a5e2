// What an owner waits for in the financial summary over 110,000 transactions (100,000 of them
// in "Caja", the rest in "Banco", over three years): "Actualizar Dashboard" pressed until the
// totals, both charts and the budget list are on screen and painted, for every account and for
// one; and the two parts of that on their own, the service calls and the chart drawing. Runs on
// the offscreen platform; needs the server of PGHOST, PGPORT, PGUSER, PGPASSWORD and makes and
// drops its own database.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>

#include "bench_desktop.h"
#include "ui/components/dashboard_charts.h"
#include "ui/components/latin_date_entry.h"
#include "ui/summary_range.h"
#include "ui/ui.h"

namespace {

using namespace sorlen;
using bench::Must;

// Half the purchases spread over seven budgeted expense categories, so the pie has its
// "Otros" slice and the budget list its "Ver Más...".
constexpr char kBudgetedCategories[] = R"sql(
INSERT INTO categories (name, type, monthly_budget, created_at, updated_at)
SELECT 'Gasto ' || n, 'Egreso', 500 * n, now(), now() FROM generate_series(1, 7) n;
UPDATE transactions t SET category_id = (SELECT id FROM categories WHERE name = 'Gasto ' || (t.id % 7 + 1))
WHERE t.category_id = (SELECT id FROM categories WHERE name = 'Compras') AND t.id % 4 = 1;
ANALYZE;
)sql";

struct Desktop : bench::BenchDesktop {
  Desktop() : BenchDesktop(kBudgetedCategories) {
    Show(ui->makeSummaryTab());
    ui->summaryAccountSelect->addItem(QStringLiteral("Todas las Cuentas"));
    for (const auto& account : ui->accounts) ui->summaryAccountSelect->addItem(QString::fromStdString(account.Name));
    // Every day of the data: 1 January 2023 to 31 December 2025.
    ui->summaryDateRangeSelect->setCurrentText(QString::fromUtf8(ui::kCustomRange));
    ui->summaryStartDateEntry->SetText(QStringLiteral("01/01/2023"));
    ui->summaryEndDateEntry->SetText(QStringLiteral("31/12/2025"));
  }

  // One press of "Actualizar Dashboard" until the result is painted.
  bool Generate() {
    QEventLoop loop;
    bool shown = false;
    QObject::connect(ui.get(), &ui::UI::summaryGenerated, &loop, [&] {
      shown = true;
      loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    ui->generateSummary();
    if (!shown) loop.exec();
    ui->mainWindow->repaint();
    return shown;
  }
};

Desktop& Shared() {
  static Desktop desktop;
  return desktop;
}

void Summary(benchmark::State& state, const QString& account) {
  auto& d = Shared();
  d.ui->summaryAccountSelect->setCurrentText(account);
  for (auto _ : state) {
    if (!d.Generate()) state.SkipWithError("no summary within 30 s");
  }
}

void BM_AllAccounts(benchmark::State& state) { Summary(state, QStringLiteral("Todas las Cuentas")); }
void BM_OneAccount(benchmark::State& state) { Summary(state, QStringLiteral("Caja")); }

void BM_ServiceCalls(benchmark::State& state) {
  auto& d = Shared();
  const base::Timestamp start = ui::LocalInstant(*base::Date::FromYmd(2023, 1, 1));
  const base::Timestamp end = ui::LocalInstant(*base::Date::FromYmd(2025, 12, 31));
  for (auto _ : state) {
    const auto ctx = base::Context::Background();
    benchmark::DoNotOptimize(Must(d.ui->services.ReportService->GetFinancialSummary(ctx, start, end, std::nullopt)));
    benchmark::DoNotOptimize(Must(d.ui->services.ReportService->GetBudgetOverview(ctx, start, end)));
  }
}

void BM_ChartDrawing(benchmark::State& state) {
  auto& d = Shared();
  const auto summary = Must(d.ui->services.ReportService->GetFinancialSummary(
      base::Context::Background(), ui::LocalInstant(*base::Date::FromYmd(2023, 1, 1)),
      ui::LocalInstant(*base::Date::FromYmd(2025, 12, 31)), std::nullopt));
  for (auto _ : state) {
    std::unique_ptr<QWidget> bar(ui::components::RenderIncomeExpenseChart(summary.TotalIncome, summary.TotalExpenses));
    auto expenses = summary.ExpensesByCategory;
    std::unique_ptr<QWidget> pie(ui::components::RenderCategoryPieChart(expenses));
    benchmark::DoNotOptimize(pie.get());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Shared();
  benchmark::RegisterBenchmark("summary/all_accounts", BM_AllAccounts)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("summary/one_account", BM_OneAccount)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("summary/service_calls", BM_ServiceCalls)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("summary/chart_drawing", BM_ChartDrawing)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
