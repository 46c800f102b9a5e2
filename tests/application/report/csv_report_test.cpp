/*
 * Runs CSVReportGenerator and compares the text it leaves on disk with literal expected text.
 * WriteDaily and WriteSelected share one cycle: fill the target with junk, write the report over
 * it, read the file back and hand the text to the test. The tests cover layout, escaping of text
 * that a spreadsheet would take for a formula, rounding, records larger than the write buffer, and
 * failed writes. The failure test calls the generator directly, because it needs the returned
 * error rather than file contents.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/report/csv_report_generator.h"
#include "application/report/report_samples.h"
#include "support/test_env.h"

namespace sorlen::application::report {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using sorlen::testing::ReadFile;
using sorlen::testing::TestOutputDir;
using sorlen::testing::WriteFile;

fs::path Output(const std::string& name) { return TestOutputDir() / "report" / name; }

const CSVReportGenerator kWriter;
const base::Context kCtx;

std::string WriteDaily(const domain::DailyReport& report, const std::string& name, const domain::User& user = Ana()) {
  const fs::path path = Output(name);
  // An older, longer file must be replaced, not overwritten in part.
  WriteFile(path, std::string(10000, 'x'));
  auto written = kWriter.DailyReport(kCtx, report, path, user);
  // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(written) << written.error().Message();
  return ReadFile(path);
}

std::string WriteSelected(const std::vector<domain::Transaction>& transactions, const std::string& name,
                          const domain::User& user = Ana()) {
  const fs::path path = Output(name);
  WriteFile(path, std::string(10000, 'x'));
  auto written = kWriter.SelectedTransactionsReport(kCtx, transactions, path, user);
  EXPECT_TRUE(written) << written.error().Message();
  return ReadFile(path);
}

TEST(CsvReportTest, SeededDailyReport) {
  // The figures tie together: 45.50 cash and 300.00 by card make the 345.50 income, 1000.00 +
  // 345.50 - 100.00 closes at 1245.50, and the net result is 245.50. In the detail, the
  // description starting with an equals sign gains an apostrophe, while the one holding a comma is
  // quoted instead.
  EXPECT_EQ(WriteDaily(SeededDailyReport(), "csv-daily-report-seeded.csv"),
            "Reporte Financiero Diario - Cierre de Caja\n"
            "Cuenta:,Caja Principal\n"
            "\n"
            "Fecha del Reporte,2025-03-07 18:45:02\n"
            "Saldo Inicial (Apertura),1000.00\n"
            "(+) Ingresos del Día,345.50\n"
            "(-) Egresos del Día,100.00\n"
            "(=) Saldo Final (Cierre),1245.50\n"
            "Ganancia/Pérdida Neta,245.50\n"
            "\n"
            "Arqueo de Ingresos (Forma de Pago)\n"
            "Efectivo,1 ops,45.50\n"
            "Tarjeta Crédito/Débito,1 ops,300.00\n"
            "\n"
            "Número de Transacción,Descripción,Monto,Fecha de Transacción,Nombre de Categoría,Tipo de Categoría\n"
            "EGR-202503-0004,Compra de suministros,100.00,2025-03-07,Suministros,Egreso\n"
            "ING-202503-0003,'=SUM(A1:A9),45.50,2025-03-07,Ventas,Ingreso\n"
            "ING-202503-0002,\"Venta, con tarjeta\",300.00,2025-03-07,Ventas,Ingreso\n"
            "\n"
            "Reporte Generado Por:,Ana Pérez\n");
}

TEST(CsvReportTest, DailyReportWithoutIncomeHasNoPaymentMethodBlock) {
  // An opening of -50 less the 100.00 expense closes at -150.00, so negative money is printed too.
  // With no income, the payment heading goes together with its blank line, leaving one blank line
  // before the table.
  domain::DailyReport report = DailyReportOf(Dec("-50"), {Expense(1, 100.00, "Arriendo")});
  domain::User user = Ana();
  // The author line joins first and last name with a blank, which stays at the end when the last
  // name is empty.
  user.LastName = "";
  EXPECT_EQ(WriteDaily(report, "csv-daily-report-without-income.csv", user),
            "Reporte Financiero Diario - Cierre de Caja\n"
            "Cuenta:,Caja Principal\n"
            "\n"
            "Fecha del Reporte,2025-03-07 18:45:02\n"
            "Saldo Inicial (Apertura),-50.00\n"
            "(+) Ingresos del Día,0.00\n"
            "(-) Egresos del Día,100.00\n"
            "(=) Saldo Final (Cierre),-150.00\n"
            "Ganancia/Pérdida Neta,-100.00\n"
            "\n"
            "Número de Transacción,Descripción,Monto,Fecha de Transacción,Nombre de Categoría,Tipo de Categoría\n"
            "EGR-202503-0001,Arriendo,100.00,2025-03-07,Suministros,Egreso\n"
            "\n"
            "Reporte Generado Por:,Ana \n");
}

TEST(CsvReportTest, SelectedTransactionsKeepFormulasAsTextAndNumbersAsNumbers) {
  // Text starting with =, +, -, @ or a tab gets an apostrophe in front, whereas a leading blank
  // only causes quotes. The first description also holds double quotes, so the field is quoted and
  // each inner one doubled. The last two rows show that an absent category and a default one both
  // print two empty cells.
  std::vector<domain::Transaction> list = {
      Sale(1, 50.00, "=HYPERLINK(\"http://x\")", "01"),
      Expense(2, 20.00, "-2+3"),
      Sale(3, 10.00, "+593 99 123", "19"),
      Expense(4, 70.00, "@SUMA(A1)"),
      Tx(5, "=1+1", 5.00, "\tcon tabulador", std::nullopt),
      Tx(6, "ANU-202503-0001", 1.00, " con blanco", domain::Category{}),
  };
  // These follow the amounts: +50, -20, +10, -70, -5, -1. The negative ones must print as plain
  // -30.00 with no apostrophe, since the prefix would turn a number into text.
  const double balances[] = {50, 30, 40, -30, -35, -36};
  for (std::size_t i = 0; i < list.size(); ++i) list[i].RunningBalance = balances[i];
  list[1].Category = Category("=Gastos", "-Egreso");
  EXPECT_EQ(WriteSelected(list, "csv-selected-transactions-formulas.csv"),
            "Número de Transacción,Descripción,Monto,Fecha de Transacción,Nombre de Categoría,Tipo de Categoría,"
            "Saldo Acumulado\n"
            "ING-202503-0001,\"'=HYPERLINK(\"\"http://x\"\")\",50.00,2025-03-07,Ventas,Ingreso,50.00\n"
            "EGR-202503-0002,'-2+3,20.00,2025-03-07,'=Gastos,'-Egreso,30.00\n"
            "ING-202503-0003,'+593 99 123,10.00,2025-03-07,Ventas,Ingreso,40.00\n"
            "EGR-202503-0004,'@SUMA(A1),70.00,2025-03-07,Suministros,Egreso,-30.00\n"
            "'=1+1,'\tcon tabulador,5.00,2025-03-07,,,-35.00\n"
            "ANU-202503-0001,\" con blanco\",1.00,2025-03-07,,,-36.00\n"
            "\n"
            "Reporte Generado Por:,Ana Pérez\n");
}

TEST(CsvReportTest, EmptySelectionWritesHeaderBlankLineAndAuthor) {
  EXPECT_EQ(WriteSelected({}, "csv-selected-transactions-empty.csv"),
            "Número de Transacción,Descripción,Monto,Fecha de Transacción,Nombre de Categoría,Tipo de Categoría,"
            "Saldo Acumulado\n"
            "\n"
            "Reporte Generado Por:,Ana Pérez\n");
}

TEST(CsvReportTest, RecordsLongerThanTheBufferAreWrittenWhole) {
  std::vector<domain::Transaction> list = ListedTransactions(3);
  std::string want =
      "Número de Transacción,Descripción,Monto,Fecha de Transacción,Nombre de Categoría,Tipo de Categoría,"
      "Saldo Acumulado\n";
  for (std::size_t i = 0; i < list.size(); ++i) {
    // At 5000 characters and up, each description alone exceeds the 4096-byte buffer. The length
    // and letter differ per row, so a lost, repeated or swapped piece changes the result.
    list[i].Description = std::string(5000 + i, static_cast<char>('a' + i));
    // i counts from 0, so even values are the odd-numbered sales of 50 and odd values the expenses
    // of 20; the balances run 50, 30, 80.
    want += list[i].TransactionNumber + "," + list[i].Description + (i % 2 == 0 ? ",50.00," : ",20.00,") +
            "2025-03-07," + (i % 2 == 0 ? "Ventas,Ingreso," : "Suministros,Egreso,") +
            (i == 0   ? "50.00"
             : i == 1 ? "30.00"
                      : "80.00") +
            "\n";
  }
  want += "\nReporte Generado Por:,Ana Pérez\n";
  EXPECT_EQ(WriteSelected(list, "csv-selected-transactions-long-descriptions.csv"), want);
}

// Doubles print as "%.2f" does (the binary value decides); exact decimals round a half
// away from zero.
TEST(CsvReportTest, DoublesAndDecimalsRoundEachTheirOwnWay) {
  // 0.125 is exact in binary, so its tie goes to the even digit and gives 0.12. 2.675 and 1.005
  // are stored slightly below their written values and give 2.67 and 1.00. A tiny negative double
  // keeps its sign as -0.00.
  std::vector<domain::Transaction> list = {Sale(1, 0.125, "a", "01"), Sale(2, 2.675, "b", "01"),
                                           Expense(3, -0.001, "c")};
  list[0].RunningBalance = 1.005;
  const std::string selected = WriteSelected(list, "csv-selected-transactions-rounding.csv");
  EXPECT_NE(selected.find("\nING-202503-0001,a,0.12,2025-03-07,Ventas,Ingreso,1.00\n"), std::string::npos) << selected;
  EXPECT_NE(selected.find("\nING-202503-0002,b,2.67,"), std::string::npos) << selected;
  EXPECT_NE(selected.find("\nEGR-202503-0003,c,-0.00,"), std::string::npos) << selected;

  domain::DailyReport report = DailyReportOf(Dec("0.125"), {});
  // The totals are overwritten without regard to each other, because only their printing matters
  // here. As decimals, 2.675 gives 2.68, -0.125 gives -0.13 and 1.005 gives 1.01, while -0.001
  // becomes 0.00 with no sign.
  report.DailyIncome = Dec("2.675");
  report.DailyExpenses = Dec("-0.125");
  report.CurrentBalance = Dec("1.005");
  report.DailyProfitLoss = Dec("-0.001");
  const std::string daily = WriteDaily(report, "csv-daily-report-rounding.csv");
  for (const char* line :
       {"\nSaldo Inicial (Apertura),0.13\n", "\n(+) Ingresos del Día,2.68\n", "\n(-) Egresos del Día,-0.13\n",
        "\n(=) Saldo Final (Cierre),1.01\n", "\nGanancia/Pérdida Neta,0.00\n"}) {
    EXPECT_NE(daily.find(line), std::string::npos) << line << " in\n" << daily;
  }
}

TEST(CsvReportTest, FilesThatCannotBeWrittenFailTheReport) {
  const fs::path missing = Output("no-such-folder") / "reporte.csv";
  // Enough rows to fill the 4096-byte buffer while writing the detail.
  const std::vector<domain::Transaction> many = ListedTransactions(200);
  // On Linux, /dev/full opens normally but fails writes with a no-space error, so these cases
  // reach the write path rather than the create path.
  const std::string full_write = "no se pudo escribir el archivo /dev/full: el disco está lleno";
  struct Case {
    const char* name;
    fs::path path;
    bool daily;
    std::vector<domain::Transaction> transactions;
    std::string want;
  };
  const Case kCases[] = {
      {"daily into a missing folder",
       missing,
       true,
       {},
       "failed to create CSV file: no se pudo crear el archivo " + missing.string() +
           ": la carpeta o el archivo no existe"},
      {"selection into a missing folder",
       missing,
       false,
       {},
       "failed to create CSV file: no se pudo crear el archivo " + missing.string() +
           ": la carpeta o el archivo no existe"},
      // The summary batch is flushed on its own: its error comes as it is.
      {"daily on a full disk", "/dev/full", true, {}, full_write},
      {"long daily on a full disk", "/dev/full", true, many, full_write},
      // A short selection reaches the disk only at the final flush.
      {"short selection on a full disk", "/dev/full", false, ListedTransactions(2),
       "failed to write CSV file: " + full_write},
      {"long selection on a full disk", "/dev/full", false, many, "failed to write CSV record: " + full_write},
  };
  for (const auto& c : kCases) {
    base::Status written;
    if (c.daily) {
      written = kWriter.DailyReport(kCtx, DailyReportOf(Dec("0"), c.transactions), c.path, Ana());
    } else {
      written = kWriter.SelectedTransactionsReport(kCtx, c.transactions, c.path, Ana());
    }
    ASSERT_FALSE(written) << c.name;
    EXPECT_EQ(written.error().Message(), c.want) << c.name;
  }
  // A failed report must not have created the missing folder on its way.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
}

}  // namespace
}  // namespace sorlen::application::report
