#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "infrastructure/pdf/pdf_test_tools.h"
#include "report_service_fixture.h"

namespace sorlen::application::service {
namespace {

namespace fs = std::filesystem;
namespace pdftest = infrastructure::pdf::pdftest;
using report::testing::Day;
using testing::Dec;
using testing::OutputFile;
using testing::UserWithRole;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The PDF's text with every run of white space as one blank.
std::string PdfText(const fs::path& pdf) {
  std::istringstream in(pdftest::RunTool("pdftotext -enc UTF-8 " + pdftest::Quote(pdf) + " -"));
  std::string text;
  for (std::string word; in >> word;) text += word + " ";
  return text;
}

// The workbook's sheet names, read with the standard library's zip reader.
std::string WorkbookXml(const fs::path& xlsx) {
  return pdftest::RunTool("/usr/bin/python3 -c \"import sys, zipfile; "
                          "print(zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml').decode())\" " +
                          pdftest::Quote(xlsx));
}

class ReportFilesTest : public testing::ReportServiceTest {
 protected:
  domain::DailyReport SeededReport() {
    const auto report = service_->GenerateDailyReport(ctx_, SeedDay());
    EXPECT_TRUE(report) << report.error().Message();
    return report.value_or(domain::DailyReport{});
  }
  std::string ReportDay(const domain::DailyReport& report) { return base::FormatLocal(report.ReportDate, "%Y-%m-%d"); }

  const domain::User supervisor_ = UserWithRole("Supervisor");  // user name "ana"
};

TEST_F(ReportFilesTest, DailyReportAsCSV) {
  const auto report = SeededReport();
  const auto path = OutputFile("cierre_caja.csv");
  const auto written = service_->GenerateDailyReportFile(ctx_, report, path, "CSV", supervisor_);
  ASSERT_TRUE(written) << written.error().Message();

  const std::string csv = sorlen::testing::ReadFile(path);
  for (const char* line :
       {"Cuenta:,Caja Principal\n", "Saldo Inicial (Apertura),1000.00\n", "(+) Ingresos del Día,365.50\n",
        "(-) Egresos del Día,120.00\n", "(=) Saldo Final (Cierre),1245.50\n", "Ganancia/Pérdida Neta,245.50\n",
        "Tarjeta Crédito/Débito,1 ops,300.00\n", "Efectivo,2 ops,65.50\n",
        "T-7,Movimiento T-7,20.00,", "Reporte Generado Por:,Ana Pérez\n"}) {
    EXPECT_TRUE(Contains(csv, line)) << line << "\n" << csv;
  }
  EXPECT_TRUE(Contains(LogText(), "Generating Daily CSV report for date " + ReportDay(report) + " by ana"))
      << LogText();
}

TEST_F(ReportFilesTest, DailyReportAsPDFShowsRunningBalances) {
  const auto report = SeededReport();
  const auto path = OutputFile("cierre_caja.pdf");
  const auto written = service_->GenerateDailyReportFile(ctx_, report, path, "PDF", supervisor_);
  ASSERT_TRUE(written) << written.error().Message();

  const std::string text = PdfText(path);
  for (const char* part : {"Cierre de Caja", "Caja Principal", "$ 1000.00", "$ 365.50", "$ 120.00", "$ 1245.50",
                           "Reporte Generado Por: Ana Pérez"}) {
    EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
  }
  // The balance after each row, from 1000.00 before the day, oldest row last in the table:
  // +300 (T-3), +45.50 (T-4), -100 (T-5), +20 (T-6), -20 (T-7).
  for (const char* row : {"T-3 Ventas Ingreso 300.00 $1300.00", "T-4 Ventas Ingreso 45.50 $1345.50",
                          "T-5 Suministros Egreso 100.00 $1245.50", "T-6 Ventas Ingreso 20.00 $1265.50",
                          "T-7 Anular Transacción E Egreso 20.00 $1245.50"}) {
    EXPECT_TRUE(Contains(text, row)) << row << "\n" << text;
  }
  EXPECT_FALSE(Contains(text, "$0.00")) << text;
  EXPECT_TRUE(Contains(LogText(), "Generating Daily PDF report for date " + ReportDay(report) + " by ana"));
}

TEST_F(ReportFilesTest, DailyReportAsSpreadsheet) {
  const auto report = SeededReport();
  const auto path = OutputFile("cierre_caja.xlsx");
  const auto written = service_->GenerateDailyReportFile(ctx_, report, path, "EXCEL", supervisor_);
  ASSERT_TRUE(written) << written.error().Message();
  EXPECT_TRUE(Contains(WorkbookXml(path), "name=\"Cierre Diario\"")) << WorkbookXml(path);
  EXPECT_TRUE(Contains(LogText(), "Generating Daily EXCEL report for date " + ReportDay(report) + " by ana"));
}

TEST_F(ReportFilesTest, SelectedTransactionsGoToTheWriterOfTheFormat) {
  std::vector<domain::Transaction> selection = report::testing::ListedTransactions(3);
  struct Case {
    const char* format;
    const char* file;
    std::function<bool(const fs::path&)> check;
  };
  const Case cases[] = {
      {"CSV", "transacciones.csv",
       [](const fs::path& p) {
         return sorlen::testing::ReadFile(p).starts_with("Número de Transacción,Descripción,Monto,");
       }},
      {"PDF", "transacciones.pdf", [](const fs::path& p) { return Contains(PdfText(p), "Reporte de Transacciones"); }},
      {"EXCEL", "transacciones.xlsx",
       [](const fs::path& p) { return Contains(WorkbookXml(p), "name=\"Transacciones\""); }},
  };
  const domain::User admin = UserWithRole("Admin");
  for (const auto& c : cases) {
    const auto path = OutputFile(c.file);
    const auto written = service_->GenerateReportFile(ctx_, c.format, selection, path, admin);
    ASSERT_TRUE(written) << c.format << ": " << written.error().Message();
    EXPECT_TRUE(c.check(path)) << c.format;
    EXPECT_TRUE(Contains(LogText(), std::string("Generating ") + c.format + " report for 3 transactions by ana"))
        << c.format << "\n" << LogText();
  }
}

TEST_F(ReportFilesTest, ReconciliationStatementIsAPDF) {
  const auto account = Account("Cuenta Corriente", "100");
  const auto ventas = Category("Ventas", "Ingreso");
  Tx(account, ventas, "30", Day(2026, 1, 10));
  const auto rec = service_->GetReconciliation(ctx_, account, Day(2026, 1, 1), Day(2026, 1, 31), Dec("129.99"));
  ASSERT_TRUE(rec) << rec.error().Message();

  const auto path = OutputFile("reconciliacion-20260131.pdf");
  const auto written = service_->GenerateReconciliationReportFile(ctx_, *rec, path, supervisor_);
  ASSERT_TRUE(written) << written.error().Message();
  const std::string text = PdfText(path);
  for (const char* part : {"Reporte de Reconciliación de Cuenta", "Fecha de Cierre: 2026-01-31",
                           "Saldo Calculado (Sistema): $130.00", "Saldo Real (Contado): $129.99",
                           "Diferencia: $0.01", "Transacciones Incluidas", "T-1"}) {
    EXPECT_TRUE(Contains(text, part)) << part << "\n" << text;
  }
  EXPECT_TRUE(Contains(LogText(), "Generating Reconciliation PDF report for account " + std::to_string(account) +
                                      " by ana"));
}

TEST_F(ReportFilesTest, AnUnknownFormatIsRefusedAndNothingIsWritten) {
  const auto report = SeededReport();
  const auto selection = report::testing::ListedTransactions(2);
  for (const std::string format : {"csv", "Excel", "XLSX", "pdf", "", " PDF", "CSV "}) {
    const auto path = OutputFile("formato_desconocido");
    const auto daily = service_->GenerateDailyReportFile(ctx_, report, path, format, supervisor_);
    ASSERT_FALSE(daily) << '"' << format << '"';
    EXPECT_EQ(daily.error().Message(), "unsupported report format: " + format);
    const auto selected = service_->GenerateReportFile(ctx_, format, selection, path, supervisor_);
    ASSERT_FALSE(selected) << '"' << format << '"';
    EXPECT_EQ(selected.error().Message(), "unsupported report format: " + format);
    EXPECT_FALSE(fs::exists(path)) << '"' << format << '"';
    EXPECT_TRUE(Contains(LogText(), "Generating " + format + " report for 2 transactions by ana")) << format;
  }
}

TEST_F(ReportFilesTest, RolesWithoutReportsAreRefusedBeforeAnythingIsWritten) {
  const auto report = SeededReport();
  const auto selection = report::testing::ListedTransactions(2);
  domain::Reconciliation reconciliation;
  reconciliation.AccountID = report.AccountID;
  for (const char* role : {"Cajero", "", "admin", "supervisor"}) {
    const domain::User user = UserWithRole(role);
    const auto path = OutputFile("rechazado.pdf");
    const base::Status results[] = {
        service_->GenerateDailyReportFile(ctx_, report, path, "PDF", user),
        service_->GenerateReportFile(ctx_, "CSV", selection, path, user),
        service_->GenerateReconciliationReportFile(ctx_, reconciliation, path, user),
    };
    for (const auto& result : results) {
      ASSERT_FALSE(result) << role;
      EXPECT_EQ(result.error().Message(), "el usuario no tiene permiso para generar reportes") << role;
      EXPECT_TRUE(result.error().Is(base::ErrorKind::PermissionDenied)) << role;
    }
    EXPECT_FALSE(fs::exists(path)) << role;
  }
  EXPECT_FALSE(Contains(LogText(), "Generating")) << LogText();
  EXPECT_TRUE(Contains(LogText(), "Refused the daily report file to user ana (role Cajero)")) << LogText();
}

TEST_F(ReportFilesTest, AFileThatCannotBeWrittenFailsTheReportInSpanish) {
  const auto report = SeededReport();
  const auto selection = report::testing::ListedTransactions(2);
  const fs::path missing_folder = OutputFile("no-existe") / "reporte";
  const std::string missing = "no se pudo guardar el reporte: no se pudo crear el archivo " + missing_folder.string();
  const std::string full = "no se pudo guardar el reporte: no se pudo escribir el archivo /dev/full: el disco está lleno";
  struct Case {
    const char* what;
    std::function<base::Status()> call;
    std::string want;
    std::string logged;  // the library's or the system's words, in the log only
  };
  const Case cases[] = {
      {"daily CSV into a missing folder",
       [&] { return service_->GenerateDailyReportFile(ctx_, report, missing_folder.string() + ".csv", "CSV",
                                                      supervisor_); },
       missing + ".csv: la carpeta o el archivo no existe", "No such file or directory"},
      {"daily PDF into a missing folder",
       [&] { return service_->GenerateDailyReportFile(ctx_, report, missing_folder.string() + ".pdf", "PDF",
                                                      supervisor_); },
       missing + ".pdf: la carpeta o el archivo no existe", "No such file or directory"},
      {"daily XLSX into a missing folder",
       [&] { return service_->GenerateDailyReportFile(ctx_, report, missing_folder.string() + ".xlsx", "EXCEL",
                                                      supervisor_); },
       missing + ".xlsx: la carpeta o el archivo no existe", "No such file or directory"},
      {"XLSX without its extension",
       [&] { return service_->GenerateReportFile(ctx_, "EXCEL", selection, OutputFile("reporte"), supervisor_); },
       "no se pudo guardar el reporte: el nombre del archivo debe terminar en .xlsx", "unsupported workbook file format"},
      {"XLSX into a read-only place",
       [&] { return service_->GenerateReportFile(ctx_, "EXCEL", selection, "/proc/reporte.xlsx", supervisor_); },
       "no se pudo guardar el reporte: no se pudo crear el archivo /proc/reporte.xlsx: la carpeta o el archivo no existe",
       "/proc/reporte.xlsx"},
      {"selection CSV on a full disk",
       [&] { return service_->GenerateReportFile(ctx_, "CSV", selection, "/dev/full", supervisor_); }, full,
       "No space left on device"},
      {"daily CSV on a full disk",
       [&] { return service_->GenerateDailyReportFile(ctx_, report, "/dev/full", "CSV", supervisor_); }, full,
       "No space left on device"},
      {"daily PDF on a full disk",
       [&] { return service_->GenerateDailyReportFile(ctx_, report, "/dev/full", "PDF", supervisor_); }, full,
       "No space left on device"},
      {"reconciliation on a full disk",
       [&] { return service_->GenerateReconciliationReportFile(ctx_, domain::Reconciliation{}, "/dev/full",
                                                               supervisor_); },
       full, "No space left on device"},
  };
  for (const auto& c : cases) {
    const auto result = c.call();
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().Message(), c.want) << c.what;
    for (const char* word : {"workbook", "cannot", "failed", "CSV file", "No such", "No space", "xlsxwriter"}) {
      EXPECT_FALSE(Contains(result.error().Message(), word)) << c.what << ": " << word;
    }
    EXPECT_TRUE(Contains(LogText(), c.logged)) << c.what << "\n" << LogText();
  }
  EXPECT_FALSE(fs::exists(missing_folder.parent_path()));
}

TEST_F(ReportFilesTest, AmountsThatAreNotFiniteNumbersAreRefused) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    double amount, balance;
    const char* want;
  };
  const Case cases[] = {
      {"NaN amount", kNaN, 0, "transaction EGR-202503-0002 has an amount that is not a finite number"},
      {"infinite amount", -kInf, 0, "transaction EGR-202503-0002 has an amount that is not a finite number"},
      {"infinite balance", 20, kInf, "transaction EGR-202503-0002 has a running balance that is not a finite number"},
  };
  for (const auto& c : cases) {
    auto selection = report::testing::ListedTransactions(3);
    selection[1].Amount = c.amount;
    selection[1].RunningBalance = c.balance;
    const auto path = OutputFile("no_finito.csv");
    const auto result = service_->GenerateReportFile(ctx_, "CSV", selection, path, supervisor_);
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().Message(), c.want) << c.what;
    EXPECT_TRUE(result.error().Is(base::ErrorKind::InvalidInput)) << c.what;
    EXPECT_FALSE(fs::exists(path)) << c.what;
  }
}

}  // namespace
}  // namespace sorlen::application::service
