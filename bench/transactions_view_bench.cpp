// What a cashier waits for in the transactions view over an account of 100,000 transactions:
// a page of 100 rows loaded, put into the list and painted, and one search keystroke until
// the list is painted again. Runs on the offscreen platform; needs the server of PGHOST,
// PGPORT, PGUSER, PGPASSWORD and makes and drops its own database.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cstdlib>

#include "bench_desktop.h"
#include "ui/components/search_bar.h"
#include "ui/ui.h"

namespace {

using namespace sorlen;

struct Desktop : bench::BenchDesktop {
  Desktop() {
    Show(ui->makeTransactionUI());
    for (const auto& account : ui->accounts) {
      if (account.Name == "Caja") ui->selectedAccountID = account.ID;
    }
  }

  void Paint() { ui->transactionList->viewport()->repaint(); }
};

Desktop& Shared() {
  static Desktop desktop;
  return desktop;
}

void BM_PageOf100(benchmark::State& state) {
  auto& d = Shared();
  d.ui->transactionSearchBar->SetText(QString());
  for (auto _ : state) {
    d.ui->loadTransactions(1, 100);
    d.Paint();
  }
  if (d.ui->transactionList->model()->rowCount() != 100) state.SkipWithError("the page is not 100 rows");
}

void BM_SearchKeystroke(benchmark::State& state) {
  auto& d = Shared();
  QLineEdit* entry = d.ui->transactionSearchBar->Entry();
  bool typed = false;
  for (auto _ : state) {
    // One key, alternately adding and removing the same letter, so every run searches.
    if (typed) {
      QTest::keyClick(entry, Qt::Key_Backspace);
    } else {
      QTest::keyClick(entry, Qt::Key_V);
    }
    typed = !typed;
    d.Paint();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  Shared();
  benchmark::RegisterBenchmark("view/page_of_100", BM_PageOf100)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("view/search_keystroke", BM_SearchKeystroke)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
