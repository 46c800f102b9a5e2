// The "Reportes" dialog of the transactions view and the files it writes, read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/recording_file_chooser.h"
#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/report_dialog.h"
#include "ui/components/search_bar.h"
#include "ui/desktop_fixture.h"

namespace sorlen::ui {
namespace {

namespace fs = std::filesystem;
using components::ReportDialog;
using testing::WaitUntil;

// Runs a shell command and returns its standard output. Error output is discarded and the exit
// status is not looked at, so a tool that is not installed gives an empty string, just as a failed
// popen does. The callers notice through the content they then fail to find.
std::string RunTool(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer;
  // Appending by the byte count keeps NUL bytes and takes only the filled part of the buffer on
  // the last, shorter read. The loop ends when fread delivers nothing more.
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// Records of a CSV file: fields split at commas outside quotes, "" inside quotes as one quote.
std::vector<std::vector<std::string>> ReadCsv(const fs::path& path) {
  // Read as binary so that line ends and bytes arrive as written. A byte order mark is not
  // stripped either: it would become part of the first field and break the comparison of the
  // header row.
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // There is at all times one open record with one open field, so back().back() is valid even
  // before the first character is read.
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // A quote inside a quoted field needs a look at the next character. With "a ""b""" the two
      // pairs each give one quote and the last single one closes the field, leaving a "b". The
      // index skips the second quote of a pair, which would otherwise be taken as the closing one.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        records.back().back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        records.back().back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\n') {
      // A new record starts with one empty field. A blank line in the file therefore counts as a
      // record holding a single empty string, which matters where tests count records.
      records.emplace_back(1);
    } else if (c != '\r') {
      // Carriage returns outside quotes are dropped, so CRLF and LF files give the same records.
      // Inside quotes they are kept as data.
      records.back().back() += c;
    }
  }
  // The line end after the last record opens one more, empty record, which is removed here. An
  // empty or unreadable file ends up with no records at all.
  if (records.back() == std::vector<std::string>(1)) records.pop_back();
  return records;
}

// The first sheet's cells by coordinate, as openpyxl reads them.
nlohmann::json ReadXlsxCells(const fs::path& path) {
  // With exceptions switched off, output that is not JSON becomes a discarded value, which is not
  // an object. The function then returns an empty object, and the test fails on its cell
  // comparisons instead of on a parse exception.
  const auto json = nlohmann::json::parse(
      RunTool(std::string(SORLEN_SYSTEM_PYTHON) + " '" SORLEN_REPORT_TEST_DIR "/read_xlsx.py' '" + path.string() + "'"),
      nullptr, false);
  return json.is_object() ? json["cells"] : nlohmann::json::object();
}

// Brings a cell to the text form that Money gives, so a numeric 74.51 and a string "74.51" compare
// alike. An absent cell, or one that is neither string nor number, gives an empty string; the
// contains check comes first because indexing a const object with an absent key is undefined.
std::string CellText(const nlohmann::json& cells, const std::string& at) {
  if (!cells.contains(at)) return {};
  const auto& value = cells[at]["value"];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value.get<double>());
    return buffer;
  }
  return {};
}

// The -layout option keeps what stands side by side on the page on one text line, which the tests
// need to find a balance in the same row as its transaction number. The final dash sends the text
// to standard output for RunTool to collect.
std::string PdfText(const fs::path& path) { return RunTool("pdftotext -layout -enc UTF-8 '" + path.string() + "' -"); }

// Two decimals hide the binary rounding of sums of doubles, such as 94.50 - 19.99, so balances can
// be compared as strings.
std::string Money(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// Seeds two accounts and a set of movements around March 2025, and offers the steps the tests
// share: log in and open the view, open the dialog, produce a file. Tests rely on the exact
// amounts and dates below, so a changed row changes the expected balances too.
class ReportFilesTest : public testing::DesktopTest {
 protected:
  void SetUp() override {
    caja_ = InsertAccount("Caja", "100");
    const auto depositos = InsertAccount("Depósitos", "0");
    ventas_ = InsertCategory("Ventas", "Ingreso");
    compras_ = InsertCategory("Compras", "Egreso");
    const auto arriendo = InsertCategory("Arriendo", "Egreso");
    // Caja starts at 100 and its balance runs 60, 34.50, 534.50, 454.50, 394.50, 94.50, 74.51 and
    // 4.51 through the rows below. 28 February and 1 April lie just outside the month and 1 and 31
    // March on its edges, so a bound that is off by one day shows up.
    InsertTransaction(caja_, compras_, "EGR-202502-0001", "2025-02-28", 40, "Compra febrero");
    InsertTransaction(caja_, compras_, "EGR-202503-0001", "2025-03-01", 25.5, "Compra de luz");
    InsertTransaction(caja_, ventas_, "ING-202503-0001", "2025-03-05", 500, "Venta mayorista");
    InsertTransaction(caja_, compras_, "EGR-202503-0002", "2025-03-10", 80, "Compra insumos");
    InsertTransaction(caja_, compras_, "EGR-202503-0003", "2025-03-15", 60, "Compra anulada", true);
    InsertTransaction(caja_, arriendo, "EGR-202503-0004", "2025-03-20", 300, "Arriendo marzo");
    // This description starts like a formula and holds a comma and quotes, so one row tests both
    // the formula handling and the CSV quoting.
    InsertTransaction(caja_, compras_, "EGR-202503-0006", "2025-03-31", 19.99, "=Compra, \"cierre\"");
    InsertTransaction(caja_, compras_, "EGR-202504-0001", "2025-04-01", 70, "Compra abril");
    // Same category and month but another account: it must not turn up in a report on Caja, nor
    // move its balance.
    InsertTransaction(depositos, compras_, "EGR-202503-0005", "2025-03-12", 999, "Compra otra cuenta");
    chooser_ = std::make_unique<testing::ScopedRecordingFileChooser>();
  }

  // Caja is not picked here; the wait ends once the view has selected it and loaded its
  // transactions. A failed assertion leaves only this helper, not the test that called it.
  void OpenTransactions() {
    LoginAs("dueno", "Admin");
    auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    ui_.navList->setCurrentItem(items[0]);
    ASSERT_TRUE(WaitUntil([&] { return ui_.selectedAccountID == caja_ && ui_.transactions.has_value(); }));
  }

  // Returns a null pointer when the button is absent, since the ASSERT macros cannot be used in a
  // function that returns a value. Each caller asserts the result before using it.
  ReportDialog* OpenReportDialog() {
    auto* reports = ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("reportsButton"));
    EXPECT_NE(reports, nullptr);
    if (reports == nullptr) return nullptr;
    reports->click();
    return presenter_->OpenDialog<ReportDialog>(QStringLiteral("reportDialog"));
  }

  static QPushButton* Button(ReportDialog* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
  }

  // The progress dialog is recognised by its window title alone. Entries in the presenter's list
  // can be null, so each is checked before use.
  bool ProgressShown() const {
    for (const auto& dialog : presenter_->opened) {
      if (dialog && dialog->isVisible() && dialog->windowTitle() == QStringLiteral("Procesando...")) return true;
    }
    return false;
  }

  // Answers the file dialog with `file`, presses `button` and waits for the report's work to end.
  fs::path Generate(ReportDialog* dialog, const char* button, const QString& format, const std::string& file) {
    const fs::path path = TestOutputDir() / "desktop_reports" / file;
    fs::create_directories(path.parent_path());
    // Without this, a file left by an earlier run would satisfy the existence check at the end
    // even if nothing had been written.
    fs::remove(path);
    // Each tab has its own format list. Any button other than the daily one is taken to belong to
    // the transactions tab.
    const char* select = std::string_view(button) == "dailyReportButton" ? "dailyFormatSelect" : "transactionFormatSelect";
    dialog->findChild<QComboBox*>(QString::fromLatin1(select))->setCurrentText(format);
    (*chooser_)->answers.push_back(QString::fromStdString(path.string()));
    // The answer must be queued before the click, because the chooser is asked during it. The
    // progress dialog is then expected at once, with no wait in between.
    Button(dialog, button)->click();
    EXPECT_TRUE(ProgressShown()) << "the work runs behind the progress dialog";
    EXPECT_TRUE(WaitUntil([&] { return !ProgressShown(); }));
    // The person is told where the file is.
    const QString saved = QStringLiteral("Reporte guardado en ") + QString::fromStdString(path.string());
    // The message is compared with its full path, so a message about an earlier report to another
    // file does not end the wait.
    EXPECT_TRUE(WaitUntil([&] { return !presenter_->seen.empty() && presenter_->seen.back().text == saved; }))
        << (presenter_->seen.empty() ? std::string("nothing shown") : presenter_->seen.back().text.toStdString());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list. Nothing is cleared in this helper: an error from an earlier step of the test
    // fails here as well.
    EXPECT_TRUE(presenter_->Errors().empty()) << presenter_->Errors().front().toStdString();
    EXPECT_TRUE(fs::exists(path)) << path;
    return path;
  }

  // The qualified name reaches the free function. Without it the call would find this member again
  // and recurse without end.
  static fs::path TestOutputDir() { return testing::TestOutputDir(); }

  std::int64_t caja_ = 0, ventas_ = 0, compras_ = 0;
  std::unique_ptr<testing::ScopedRecordingFileChooser> chooser_;
};

TEST_F(ReportFilesTest, DialogChecksTheRangeAndProposesNamesByFormat) {
  ApplyTheme(*qApp, NewAppTheme(kDarkVariant));  // the program's own look in the pictures
  OpenTransactions();
  ReportDialog* dialog = OpenReportDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Generar Reportes"));
  EXPECT_EQ(dialog->size(), QSize(500, 450));
  auto* tabs = dialog->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Reporte Diario (Cierre)"));
  EXPECT_EQ(tabs->tabText(1), QStringLiteral("Reporte de Transacciones"));
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_TRUE(testing::SaveScreen(dialog, QStringLiteral("report_dialog_daily")));
  tabs->setCurrentIndex(1);
  testing::Settle(20);
  EXPECT_TRUE(testing::SaveScreen(dialog, QStringLiteral("report_dialog_transactions")));

  // Without date filters: the first of this month to today.
  const base::Date today = base::Date::Today();
  EXPECT_EQ(dialog->StartDateEntry()->Entry()->text().toStdString(),
            base::Date::FromYmd(today.Year(), today.Month(), 1)->ToLatin());
  EXPECT_EQ(dialog->EndDateEntry()->Entry()->text().toStdString(), today.ToLatin());
  EXPECT_EQ(dialog->TransactionFormatSelect()->currentText(), QStringLiteral("PDF"));
  EXPECT_EQ(dialog->DailyFormatSelect()->currentText(), QStringLiteral("PDF"));

  struct Check {
    const char* start;
    const char* end;
    const char* error;  // empty: the file dialog opens
  };
  // In turn: start after end, no end date, a day that does not exist in February, and a range of a
  // single day, which is accepted because both ends count.
  const Check kChecks[] = {
      {"01/04/2025", "31/03/2025", "La fecha de inicio no puede ser mayor a la fecha fin"},
      {"01/03/2025", "", "Por favor seleccione un rango de fechas válido"},
      {"31/02/2025", "31/03/2025", "Por favor seleccione un rango de fechas válido"},
      {"31/03/2025", "31/03/2025", ""},
  };
  for (const Check& c : kChecks) {
    SCOPED_TRACE(std::string(c.start) + " - " + c.end);
    // Messages and proposed names pile up over the test, so both are emptied to let each case be
    // judged by its own click.
    presenter_->seen.clear();
    (*chooser_)->proposed.clear();
    dialog->StartDateEntry()->SetText(QString::fromLatin1(c.start));
    dialog->EndDateEntry()->SetText(QString::fromLatin1(c.end));
    Button(dialog, "transactionReportButton")->click();
    const std::vector<QString> errors = presenter_->Errors();
    if (*c.error != '\0') {
      EXPECT_EQ(errors, std::vector<QString>{QString::fromUtf8(c.error)});
      EXPECT_TRUE((*chooser_)->proposed.empty()) << "no file dialog after a refused range";
    } else {
      EXPECT_TRUE(errors.empty());
      // No answer is queued, so the accepted range leads to one proposed name and no file.
      EXPECT_EQ((*chooser_)->proposed.size(), 1u);
    }
  }

  // Cancelled file dialogs: the proposed names, no work started, the dialog stays open.
  struct Name {
    const char* format;
    const char* extension;
  };
  // Takes the dashes out of the ISO date: 2025-03-09 gives 2025, 03 and 09, joined as 20250309.
  const std::string day = today.ToIso().substr(0, 4) + today.ToIso().substr(5, 2) + today.ToIso().substr(8, 2);
  dialog->StartDateEntry()->SetText(QStringLiteral("01/03/2025"));
  dialog->EndDateEntry()->SetText(QStringLiteral("31/03/2025"));
  for (const Name& n : {Name{"PDF", ".pdf"}, Name{"CSV", ".csv"}, Name{"EXCEL", ".xlsx"}}) {
    SCOPED_TRACE(n.format);
    (*chooser_)->proposed.clear();
    dialog->TransactionFormatSelect()->setCurrentText(QString::fromLatin1(n.format));
    dialog->DailyFormatSelect()->setCurrentText(QString::fromLatin1(n.format));
    Button(dialog, "transactionReportButton")->click();
    Button(dialog, "dailyReportButton")->click();
    // The order follows the two clicks. The transaction name carries the chosen range, the daily
    // name carries today's date whatever the range says.
    EXPECT_EQ((*chooser_)->proposed,
              (std::vector<QString>{QStringLiteral("reporte_transacciones_20250301_20250331") + n.extension,
                                    QString::fromStdString("cierre_caja_" + day) + n.extension}));
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(dialog->isVisible());
  }

  // With date filters in the view, the dialog starts from them.
  dialog->findChild<QPushButton*>(QStringLiteral("dismissButton"))->click();
  EXPECT_FALSE(dialog->isVisible());
  // The filters are set directly in the shared view state, and the dialog takes them over when it
  // opens. 2 March must read 02/03/2025, so swapped day and month would show.
  ui_.currentTransactionFilters.StartDate = base::Date::FromYmd(2025, 3, 2);
  ui_.currentTransactionFilters.EndDate = base::Date::FromYmd(2025, 3, 9);
  ReportDialog* filtered = OpenReportDialog();
  ASSERT_NE(filtered, nullptr);
  EXPECT_EQ(filtered->StartDateEntry()->Entry()->text(), QStringLiteral("02/03/2025"));
  EXPECT_EQ(filtered->EndDateEntry()->Entry()->text(), QStringLiteral("09/03/2025"));
}

TEST_F(ReportFilesTest, TransactionReportHoldsTheFilteredRangeInEveryFormat) {
  OpenTransactions();
  // The view's category filters hold; its search text does not narrow the report.
  ui_.currentTransactionFilters.CategoryID = compras_;
  ui_.currentTransactionFilters.CategoryType = "Egreso";
  QTest::keyClicks(ui_.transactionSearchBar->Entry(), "luz");
  // The search leaves only the purchase of 1 March in the list, while the report below must still
  // hold four rows.
  ASSERT_EQ(ui_.transactions->TotalCount, 1);

  // What the list shows for the same filters and dates with an empty search.
  domain::TransactionFilters listed = ui_.currentTransactionFilters;
  listed.StartDate = base::Date::FromYmd(2025, 3, 1);
  listed.EndDate = base::Date::FromYmd(2025, 3, 31);
  auto rows = ui_.services.TxService->FindTransactionsByAccount(base::Context::Background(), caja_, 1, 100, listed, "");
  ASSERT_TRUE(rows);
  std::vector<std::pair<std::string, std::string>> expected;  // number, the account's balance after the row
  for (const auto& row : rows->Data) expected.emplace_back(row.TransactionNumber, Money(row.RunningBalance));
  // The expected rows come from the service, so they are first pinned to literal values, newest
  // first. Otherwise a mistake shared by list and report would go unnoticed. The step from 534.50
  // to 454.50 shows that the sale of 5 March counts in the balance though its category is filtered
  // out.
  ASSERT_EQ(expected, (std::vector<std::pair<std::string, std::string>>{{"EGR-202503-0006", "74.51"},
                                                                        {"EGR-202503-0003", "394.50"},
                                                                        {"EGR-202503-0002", "454.50"},
                                                                        {"EGR-202503-0001", "34.50"}}))
      << "from 1 to 31 March, both included; the voided purchase too; balances count every movement";

  ReportDialog* dialog = OpenReportDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->StartDateEntry()->SetText(QStringLiteral("01/03/2025"));
  dialog->EndDateEntry()->SetText(QStringLiteral("31/03/2025"));

  {
    const auto csv = ReadCsv(Generate(dialog, "transactionReportButton", "CSV", "transacciones.csv"));
    // Seven records: the header, four rows and two more, the last of which names who generated the
    // report.
    ASSERT_EQ(csv.size(), expected.size() + 3);
    EXPECT_EQ(csv[0], (std::vector<std::string>{"Número de Transacción", "Descripción", "Monto",
                                                "Fecha de Transacción", "Nombre de Categoría", "Tipo de Categoría",
                                                "Saldo Acumulado"}));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(csv[i + 1][0], expected[i].first);
      EXPECT_EQ(csv[i + 1][4], "Compras");
      EXPECT_EQ(csv[i + 1][6], expected[i].second);
    }
    // The newest row comes first, so this is the purchase of 31 March. The apostrophe in front is
    // part of the stored text; the quotes have already been undone by ReadCsv.
    EXPECT_EQ(csv[1][1], "'=Compra, \"cierre\"") << "a text that reads as a formula stays data";
    EXPECT_EQ(csv[1][3], "2025-03-31");
    EXPECT_EQ(csv.back(), (std::vector<std::string>{"Reporte Generado Por:", "Dueño Local"}));
  }
  {
    const auto cells = ReadXlsxCells(Generate(dialog, "transactionReportButton", "EXCEL", "transacciones.xlsx"));
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // The data starts in sheet row 6, so the four transactions fill rows 6 to 9 and row 10 must
      // be empty in column B.
      const std::string row = std::to_string(6 + i);
      EXPECT_EQ(CellText(cells, "B" + row), expected[i].first);
      EXPECT_EQ(CellText(cells, "D" + row), "Compras");
      EXPECT_EQ(CellText(cells, "G" + row), expected[i].second);
    }
    EXPECT_EQ(CellText(cells, "B" + std::to_string(6 + expected.size())), "") << "nothing of April or Arriendo";
    // openpyxl reports "s" for a string and "f" for a formula. C6 holds the description that
    // starts with an equals sign.
    EXPECT_EQ(cells["C6"]["type"], "s") << "text cells are strings, never formulas";
  }
  {
    const std::string text = PdfText(Generate(dialog, "transactionReportButton", "PDF", "transacciones.pdf"));
    ASSERT_NE(text.find("Reporte de Transacciones"), std::string::npos) << text;
    std::size_t at = 0;
    for (const auto& [number, balance] : expected) {
      // Each search starts at the previous hit, so the numbers must appear in the expected order
      // and not merely somewhere in the text.
      const std::size_t line = text.find(number, at);
      ASSERT_NE(line, std::string::npos) << number << " in order";
      const std::string row = text.substr(line, text.find('\n', line) - line);
      // The dollar sign anchors the start of the amount: "$34.50" is not found inside "$534.50".
      EXPECT_NE(row.find("$" + balance), std::string::npos) << row;
      at = line;
    }
    // One number for each reason to be left out: after the range, before it, another category,
    // another account.
    for (const char* absent : {"EGR-202504-0001", "EGR-202502-0001", "EGR-202503-0004", "EGR-202503-0005"}) {
      EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
  }
  EXPECT_TRUE(dialog->isVisible()) << "several reports from one dialog";
}

TEST_F(ReportFilesTest, DailyReportCoversTodayOfTheChosenAccountInEveryFormat) {
  const std::string today = base::Date::Today().ToIso();
  const std::string yesterday = base::Date::Today().AddDays(-1).ToIso();
  InsertTransaction(caja_, ventas_, "ING-HOY-0001", today, 200, "Venta del día");
  InsertTransaction(caja_, compras_, "EGR-HOY-0001", today, 30, "Compra del día");
  // Yesterday's sale belongs in the opening balance and not in today's income, which would read
  // 250.00 if it leaked in.
  InsertTransaction(caja_, ventas_, "ING-AYER-0001", yesterday, 50, "Venta de ayer");
  InsertTransaction(Id("SELECT id FROM accounts WHERE name = 'Depósitos'"), ventas_, "ING-OTRA-0001", today, 7,
                    "Venta otra cuenta");
  // Computed in the database because the dates move with the day of the run: Caja's starting 100
  // plus all its movements before today, the voided one included. With the seeded rows in the past
  // that is 4.51 plus yesterday's 50, so 54.51.
  const double opening = std::stod(Scalar(
      "SELECT 100 + COALESCE(SUM(CASE WHEN c.type = 'Ingreso' THEN t.amount ELSE -t.amount END), 0) FROM transactions "
      "t JOIN categories c ON c.id = t.category_id WHERE t.account_id = " + S(caja_) +
      " AND t.transaction_date < '" + today + "'"));
  OpenTransactions();
  ui_.currentTransactionFilters.CategoryID = compras_;  // filters do not narrow the daily report

  ReportDialog* dialog = OpenReportDialog();
  ASSERT_NE(dialog, nullptr);
  {
    const auto csv = ReadCsv(Generate(dialog, "dailyReportButton", "CSV", "cierre.csv"));
    ASSERT_GE(csv.size(), 10u);
    EXPECT_EQ(csv[1], (std::vector<std::string>{"Cuenta:", "Caja"}));
    std::map<std::string, std::string> figures;
    std::vector<std::string> numbers;
    for (const auto& record : csv) {
      // Records are told apart by their width: two fields are a label with its figure, six are a
      // row of the transaction table, whose header is skipped by its first cell. A label that is
      // absent reads as an empty string below and fails the comparison.
      if (record.size() == 2) figures[record[0]] = record[1];
      if (record.size() == 6 && record[0] != "Número de Transacción") numbers.push_back(record[0]);
    }
    EXPECT_EQ(figures["Saldo Inicial (Apertura)"], Money(opening));
    EXPECT_EQ(figures["(+) Ingresos del Día"], "200.00");
    EXPECT_EQ(figures["(-) Egresos del Día"], "30.00");
    // 200 of income less 30 of expense is 170, so an opening of 54.51 closes at 224.51.
    EXPECT_EQ(figures["(=) Saldo Final (Cierre)"], Money(opening + 170));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"EGR-HOY-0001", "ING-HOY-0001"}));
  }
  {
    const auto cells = ReadXlsxCells(Generate(dialog, "dailyReportButton", "EXCEL", "cierre.xlsx"));
    std::vector<std::string> numbers;
    for (const auto& [at, cell] : cells.items()) {
      // Looks through column B for transaction numbers without relying on the row where the table
      // starts. Yesterday's sale and the one in the other account share the ending, so either
      // would be caught if it slipped in.
      if (at[0] == 'B' && cell["value"].is_string() && cell["value"].get<std::string>().find("-0001") != std::string::npos) {
        numbers.push_back(cell["value"].get<std::string>());
      }
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"EGR-HOY-0001", "ING-HOY-0001"}));
  }
  {
    const std::string text = PdfText(Generate(dialog, "dailyReportButton", "PDF", "cierre.pdf"));
    ASSERT_NE(text.find("Cierre de Caja - " + today), std::string::npos) << text;
    for (const char* number : {"ING-HOY-0001", "EGR-HOY-0001"}) {
      const std::size_t line = text.find(number);
      ASSERT_NE(line, std::string::npos) << number;
      const std::string row = text.substr(line, text.find('\n', line) - line);
      // The balance runs on from the opening, in the order of the day.
      const double balance = std::string_view(number).starts_with("ING") ? opening + 200 : opening + 170;
      // With an opening of 54.51 the sale's row shows $254.51 and the purchase's row, coming after
      // it, $224.51.
      EXPECT_NE(row.find("$" + Money(balance)), std::string::npos) << row;
    }
    for (const char* absent : {"ING-AYER-0001", "ING-OTRA-0001"}) EXPECT_EQ(text.find(absent), std::string::npos);
  }
}

// The save dialog opens first in the documents folder, then where the last report was saved.
TEST_F(ReportFilesTest, TheSaveDialogOpensInTheFolderLastUsed) {
  chooser_.reset();  // the toolkit's own file dialogs
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The folder may not exist yet in the test's environment; mkpath also succeeds when it is
  // already there.
  ASSERT_TRUE(QDir().mkpath(documents));
  OpenTransactions();
  ReportDialog* dialog = OpenReportDialog();
  ASSERT_NE(dialog, nullptr);
  // The click returns while the file dialog is still open, so the test can inspect and fill it in
  // afterwards.
  const auto open_saver = [&](const char* button) {
    Button(dialog, button)->click();
    return presenter_->OpenDialog<QFileDialog>();
  };

  QFileDialog* saver = open_saver("dailyReportButton");
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(saver->directory().absolutePath(), QDir(documents).absolutePath());
  const fs::path chosen = TestOutputDir() / "desktop_reports" / "elegida" / "cierre.csv";
  fs::create_directories(chosen.parent_path());
  fs::remove(chosen);
  dialog->DailyFormatSelect()->setCurrentText(QStringLiteral("CSV"));
  // An absolute path typed as the file name takes the place of the folder the dialog opened in.
  // The object name is the one Qt gives this field in its own, non-native dialog.
  saver->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(chosen.string()));
  // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
  // dialog's own version still runs.
  static_cast<QDialog*>(saver)->accept();
  ASSERT_TRUE(WaitUntil([&] {
    return !presenter_->seen.empty() &&
           presenter_->seen.back().text == QStringLiteral("Reporte guardado en ") + QString::fromStdString(chosen.string());
  }));

  // The other report's button is used on purpose: both reports share the remembered folder.
  // Waiting for the saved message first makes sure the first report is finished.
  saver = open_saver("transactionReportButton");
  ASSERT_NE(saver, nullptr);
  EXPECT_EQ(saver->directory().absolutePath(), QString::fromStdString(chosen.parent_path().string()));
  saver->reject();
}

TEST_F(ReportFilesTest, AFailedReportIsShownAndTheCashierNeverSeesTheButton) {
  OpenTransactions();
  ReportDialog* dialog = OpenReportDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->StartDateEntry()->SetText(QStringLiteral("01/03/2025"));
  dialog->EndDateEntry()->SetText(QStringLiteral("31/03/2025"));
  // The writers' failures reach the error dialog in Spanish; their library's words do not.
  const std::string kMissing = "No se pudo guardar el reporte: no se pudo crear el archivo /nonexistent-folder/";
  struct Case {
    const char* format;
    const char* file;
    std::string shown;
  };
  // Three formats fail alike on a folder that does not exist and must give the same wording. The
  // last case fails on the file name instead, which has no .xlsx ending.
  const Case kCases[] = {
      {"CSV", "/nonexistent-folder/reporte.csv", kMissing + "reporte.csv: la carpeta o el archivo no existe"},
      {"PDF", "/nonexistent-folder/reporte.pdf", kMissing + "reporte.pdf: la carpeta o el archivo no existe"},
      {"EXCEL", "/nonexistent-folder/reporte.xlsx", kMissing + "reporte.xlsx: la carpeta o el archivo no existe"},
      {"EXCEL", "/tmp/reporte-sin-extension",
       "No se pudo guardar el reporte: el nombre del archivo debe terminar en .xlsx"},
  };
  for (const auto& c : kCases) {
    // Without this the wait would end at once on the previous case's error, and front() would
    // return that old message.
    presenter_->seen.clear();
    (*chooser_)->answers.push_back(QString::fromUtf8(c.file));
    dialog->TransactionFormatSelect()->setCurrentText(QString::fromUtf8(c.format));
    Button(dialog, "transactionReportButton")->click();
    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); })) << c.file;
    const std::string shown = presenter_->Errors().front().toStdString();
    EXPECT_EQ(shown, c.shown) << c.file;
    // Fragments of English library messages; finding one would mean that the raw cause had been
    // passed on to the user.
    for (const char* word : {"workbook", "Unsupported", "CSV file", "cannot", "No such file", "failed"}) {
      EXPECT_EQ(shown.find(word), std::string::npos) << c.file << ": " << word;
    }
  }
  LogOut();

  LoginAs("caja1", "Cajero");
  // findChild also finds hidden widgets, so a null result means the button does not exist for a
  // cashier, not merely that it is out of sight.
  EXPECT_EQ(ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("reportsButton")), nullptr);
}

}  // namespace
}  // namespace sorlen::ui
