// What a cashier waits for in the transactions view over an account of 100,000 and of
// 1,000,000 transactions: a page of 100 rows loaded, put into the list and painted, and one
// search keystroke until the list is painted again, for a letter typed into an empty bar and
// the last key of a common, a customer's and a rare text. Runs on the offscreen platform;
// needs the server of PGHOST, PGPORT, PGUSER, PGPASSWORD and makes and drops its databases.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "bench_desktop.h"
#include "ui/components/search_bar.h"
#include "ui/ui.h"

namespace {

using namespace sorlen;

constexpr std::int64_t kSizes[] = {100'000, 1'000'000};

struct Desktop : bench::BenchDesktop {
  explicit Desktop(std::int64_t rows) : bench::BenchDesktop({}, rows) {
    Show(ui->makeTransactionUI());
    for (const auto& account : ui->accounts) {
      if (account.Name == "Caja") ui->selectedAccountID = account.ID;
    }
  }

  void Paint() { ui->transactionList->viewport()->repaint(); }
};

std::map<std::int64_t, std::unique_ptr<Desktop>>& Desktops() {
  static std::map<std::int64_t, std::unique_ptr<Desktop>> desktops;
  return desktops;
}

// Filled on first use, so a filter on the benchmark names fills only the sizes it runs.
Desktop& Shared(std::int64_t rows) {
  auto& desktop = Desktops()[rows];
  if (!desktop) desktop = std::make_unique<Desktop>(rows);
  return *desktop;
}

void BM_PageOf100(benchmark::State& state, std::int64_t rows) {
  auto& d = Shared(rows);
  d.ui->transactionSearchBar->SetText(QString());
  for (auto _ : state) {
    d.ui->loadTransactions(1, 100);
    d.Paint();
  }
  if (d.ui->transactionList->model()->rowCount() != 100) state.SkipWithError("the page is not 100 rows");
}

void BM_SearchKeystroke(benchmark::State& state, std::int64_t rows) {
  auto& d = Shared(rows);
  d.ui->transactionSearchBar->SetText(QString());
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

// The last key of `text`, typed after the rest stands in the bar unsearched: each run is the
// one search that the key starts, until the list is painted again.
void BM_LastKeyOf(benchmark::State& state, std::int64_t rows, const std::string& text) {
  auto& d = Shared(rows);
  QLineEdit* entry = d.ui->transactionSearchBar->Entry();
  const QString all = QString::fromStdString(text);
  const QString before = all.chopped(1);
  for (auto _ : state) {
    state.PauseTiming();
    entry->blockSignals(true);
    entry->setText(before);
    entry->blockSignals(false);
    entry->setCursorPosition(static_cast<int>(before.size()));
    state.ResumeTiming();
    QTest::keyClicks(entry, all.right(1));
    d.Paint();
  }
  if (d.ui->transactionSearchBar->Text() != all) state.SkipWithError("the bar does not hold the text");
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  for (const std::int64_t rows : kSizes) {
    const std::string size = std::to_string(rows);
    benchmark::RegisterBenchmark(("view/" + size + "/page_of_100").c_str(), BM_PageOf100, rows)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("view/" + size + "/search_keystroke").c_str(), BM_SearchKeystroke, rows)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [name, text] : {std::pair<const char*, const char*>{"a", "a"}, {"customer", "Cliente 135"},
                                     {"rare", "12345"}}) {
      benchmark::RegisterBenchmark(("view/" + size + "/last_key_of_" + name).c_str(), BM_LastKeyOf, rows,
                                   std::string(text))
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Dropped while the application and the TLS library under libpq still stand.
  Desktops().clear();
  return 0;
}
