#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <pqxx/pqxx>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "application/service/listed_transaction.h"
#include "application/service/transaction_service_impl.h"
#include "infrastructure/pdf/pdf_test_tools.h"
#include "infrastructure/storage/local_storage_service.h"
#include "report_service_fixture.h"

namespace sorlen::application::service {
namespace {

namespace pdftest = infrastructure::pdf::pdftest;
using report::testing::Day;
using testing::Dec;
using testing::OutputFile;
using testing::UserWithRole;
using Line = std::vector<std::string>;

// The statement as `pdftotext -layout` lays it out, as the words of each line.
std::vector<Line> LayoutLines(const std::filesystem::path& pdf) {
  std::istringstream text(pdftest::RunTool("pdftotext -layout -enc UTF-8 " + pdftest::Quote(pdf) + " -"));
  std::vector<Line> lines;
  for (std::string row; std::getline(text, row);) {
    std::istringstream in(row);
    Line& words = lines.emplace_back();
    for (std::string word; in >> word;) words.push_back(word);
  }
  return lines;
}

// The last word of the first line holding `word` on its own: a row's "Saldo" or a summary value.
std::string LastWordOnLineOf(const std::vector<Line>& lines, const std::string& word) {
  for (const Line& line : lines) {
    if (std::ranges::find(line, word) != line.end()) return line.back();
  }
  return "";
}

std::string Money(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "$%.2f", value);
  return text;
}

// "Banco Pichincha", 1000.00 initial. February: a sale of 250 (T-1) and an expense of 75.50
// (T-2), so March starts at 1174.50. March: a sale of 300 (T-3), an expense of 120.25 (T-4),
// a sale of 40 (T-5) voided the same day (T-6), an income adjustment of 2.10 (T-7) and one of
// the old "Ajuste" type of 0.75 (T-8), which takes away. April's sale (T-9) is after every period.
class ReconciliationStatementTest : public testing::ReportServiceTest {
 protected:
  void SetUp() override {
    auto storage = infrastructure::storage::NewLocalStorageServiceIn(files_.Path() / "Sorlen", "adjuntos");
    ASSERT_TRUE(storage) << storage.error().Message();
    transactions_ = NewTransactionService(root_, *storage, loggers_.info, loggers_.error);

    account_ = Account("Banco Pichincha", "1000.00");
    const auto sales = Category("Ventas", "Ingreso");
    const auto supplies = Category("Suministros", "Egreso");
    Tx(account_, sales, "250", Day(2025, 2, 10));
    Tx(account_, supplies, "75.50", Day(2025, 2, 20));
    Tx(account_, sales, "300", Day(2025, 3, 3));
    Tx(account_, supplies, "120.25", Day(2025, 3, 5));
    const auto voided = Tx(account_, sales, "40", Day(2025, 3, 12));
    Tx(account_, SystemCategory("Anular Transacción E", "Egreso"), "40", Day(2025, 3, 12), "01", voided);
    Tx(account_, SystemCategory("Ajuste por Reconciliación", "Ingreso"), "2.10", Day(2025, 3, 20));
    Tx(account_, SystemCategory("Ajuste por Reconciliación", "Ajuste"), "0.75", Day(2025, 3, 28));
    Tx(account_, sales, "999", Day(2025, 4, 2));
  }

  sorlen::testing::TempDir files_;
  std::unique_ptr<TransactionServiceImpl> transactions_;
  std::int64_t account_ = 0;
};

TEST_F(ReconciliationStatementTest, RowBalancesContinueFromTheStartingBalanceToTheCalculatedOne) {
  struct Case {
    const char* what;
    base::Date start;
    const char* starting;
    // Number and printed "Saldo" of each row, newest first.
    std::vector<std::pair<std::string, std::string>> rows;
    bool earlier_movements;
  };
  const std::vector<std::pair<std::string, std::string>> march = {
      {"T-8", "$1355.60"}, {"T-7", "$1356.35"}, {"T-6", "$1354.25"},
      {"T-5", "$1394.25"}, {"T-4", "$1354.25"}, {"T-3", "$1474.50"},
  };
  auto since_february = march;
  since_february.insert(since_february.end(), {{"T-2", "$1174.50"}, {"T-1", "$1250.00"}});
  const Case cases[] = {
      {"March, after February's movements", Day(2025, 3, 1), "1174.50", march, true},
      {"February and March, nothing earlier", Day(2025, 2, 1), "1000.00", since_february, false},
  };
  for (const auto& c : cases) {
    auto rec = transactions_->ReconcileAccount(ctx_, account_, c.start, Day(2025, 3, 31), Dec("1355.00"));
    ASSERT_TRUE(rec) << c.what << ": " << rec.error().Message();
    EXPECT_EQ(rec->StartingBalance, Dec(c.starting)) << c.what;
    EXPECT_EQ(rec->CalculatedEndingBalance, Dec("1355.60")) << c.what;
    ASSERT_EQ(rec->Transactions.size(), c.rows.size()) << c.what;

    const auto path = OutputFile("reconciliacion-20250331.pdf");
    const auto written = service_->GenerateReconciliationReportFile(ctx_, *rec, path, UserWithRole("Supervisor"));
    ASSERT_TRUE(written) << c.what << ": " << written.error().Message();
    const auto lines = LayoutLines(path);

    EXPECT_EQ(LastWordOnLineOf(lines, "(Sistema):"), "$1355.60") << c.what;
    EXPECT_EQ(LastWordOnLineOf(lines, "(Contado):"), "$1355.00") << c.what;
    EXPECT_EQ(LastWordOnLineOf(lines, "Diferencia:"), "$-0.60") << c.what;
    // The newest row closes on the calculated balance printed above the table.
    EXPECT_EQ(LastWordOnLineOf(lines, c.rows.front().first), LastWordOnLineOf(lines, "(Sistema):")) << c.what;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const auto& [number, saldo] = c.rows[i];
      EXPECT_EQ(rec->Transactions[i].TransactionNumber, number) << c.what;
      EXPECT_EQ(LastWordOnLineOf(lines, number), saldo) << c.what << ", " << number;
      // The listing's own balance is the account's, so the same figure.
      EXPECT_EQ(Money(rec->Transactions[i].RunningBalance), saldo) << c.what << ", " << number;
    }
    EXPECT_EQ(LastWordOnLineOf(lines, "T-9"), "") << c.what;
    if (c.earlier_movements) {
      EXPECT_EQ(LastWordOnLineOf(lines, "T-2"), "") << c.what;
    }
  }
}

// Each transaction's number and its balance after it, oldest first, summed plainly from every
// movement of the account.
std::map<std::string, std::string> NaiveBalances(pqxx::connection& db, std::int64_t account) {
  std::map<std::string, std::string> balances;
  double balance = std::stod(pqxx::nontransaction(db)
                                 .exec("SELECT initial_balance FROM accounts WHERE id = " + std::to_string(account))[0][0]
                                 .as<std::string>());
  for (const auto& row : pqxx::nontransaction(db).exec(
           "SELECT t.transaction_number, t.amount::float8, c.type = 'Ingreso' FROM transactions t "
           "LEFT JOIN categories c ON c.id = t.category_id WHERE t.account_id = " + std::to_string(account) +
           " ORDER BY t.transaction_date, t.id")) {
    balance += row[2].as<bool>(false) ? row[1].as<double>() : -row[1].as<double>();
    balances[row[0].as<std::string>()] = Money(balance);
  }
  return balances;
}

// Number and "Saldo" of each row of a transactions report, as the file holds them.
using NumberedBalances = std::vector<std::pair<std::string, std::string>>;

NumberedBalances CsvBalances(const std::filesystem::path& csv) {
  NumberedBalances rows;
  std::istringstream in(sorlen::testing::ReadFile(csv));
  std::string line;
  std::getline(in, line);  // the header: the number first, the balance last
  while (std::getline(in, line) && line.starts_with("T-")) {
    rows.emplace_back(line.substr(0, line.find(',')), "$" + line.substr(line.rfind(',') + 1));
  }
  return rows;
}

NumberedBalances XlsxBalances(const std::filesystem::path& xlsx) {
  std::istringstream in(pdftest::RunTool(
      "/usr/bin/python3 -c \"import sys, openpyxl; "
      "[print(r[1], '$%.2f' % r[6]) for r in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(min_row=6, "
      "values_only=True) if r[1]]\" " + pdftest::Quote(xlsx)));
  NumberedBalances rows;
  for (std::string number, saldo; in >> number >> saldo;) rows.emplace_back(number, saldo);
  return rows;
}

// The PDF's table has no number column: its rows, below the header, are the listing's in order.
NumberedBalances PdfBalances(const std::filesystem::path& pdf, const std::vector<std::string>& numbers) {
  const auto lines = LayoutLines(pdf);
  auto row = std::ranges::find_if(lines, [](const Line& line) { return std::ranges::find(line, "Saldo") != line.end(); });
  NumberedBalances rows;
  for (const auto& number : numbers) {
    while (row != lines.end() && (++row == lines.end() || row->empty() || !row->back().starts_with("$"))) {
    }
    rows.emplace_back(number, row == lines.end() ? "" : row->back());
  }
  return rows;
}

// The transactions report of a filtered period, written as the transactions view writes it,
// shows in every format each row's balance as the account held it after that row.
TEST_F(ReconciliationStatementTest, TransactionReportBalancesAreTheAccountsInEveryFormat) {
  const auto naive = NaiveBalances(*admin_, account_);
  struct Case {
    const char* what;
    domain::TransactionFilters filters;
  };
  domain::TransactionFilters march_income;
  march_income.StartDate = Day(2025, 3, 1);
  march_income.EndDate = Day(2025, 3, 31);
  march_income.CategoryType = "Ingreso";
  domain::TransactionFilters expenses;
  expenses.CategoryType = "Egreso";
  const Case cases[] = {{"March's income", march_income}, {"every expense", expenses}};
  for (const auto& c : cases) {
    const auto listed = transactions_->FindAllTransactionsByAccount(ctx_, account_, c.filters);
    ASSERT_TRUE(listed) << c.what << ": " << listed.error().Message();
    ASSERT_FALSE(listed->empty()) << c.what;
    std::vector<domain::Transaction> records;
    NumberedBalances want;
    std::vector<std::string> numbers;
    for (const auto& row : *listed) {
      records.push_back(ListedTransaction(row));
      records.back().RunningBalance = row.RunningBalance;
      want.emplace_back(row.TransactionNumber, naive.at(row.TransactionNumber));
      numbers.push_back(row.TransactionNumber);
    }
    const domain::User admin = UserWithRole("Admin");
    for (const auto& [format, file] : {std::pair{"CSV", "saldos.csv"}, std::pair{"EXCEL", "saldos.xlsx"},
                                       std::pair{"PDF", "saldos.pdf"}}) {
      const auto path = OutputFile(file);
      const auto written = service_->GenerateReportFile(ctx_, format, records, path, admin);
      ASSERT_TRUE(written) << c.what << ", " << format << ": " << written.error().Message();
      const std::string kind(format);
      const NumberedBalances got = kind == "CSV"     ? CsvBalances(path)
                                   : kind == "EXCEL" ? XlsxBalances(path)
                                                     : PdfBalances(path, numbers);
      EXPECT_EQ(got, want) << c.what << ", " << format;
    }
  }
}

}  // namespace
}  // namespace sorlen::application::service
