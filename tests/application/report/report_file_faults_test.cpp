#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "application/report/csv_report_generator.h"
#include "application/report/excel_report_generator.h"
#include "application/report/pdf_report_generator.h"
#include "application/report/report_samples.h"
#include "support/private_mounts.h"
#include "support/test_env.h"

// Every report writer on a disk that fills up and in a folder that refuses new files: the
// report fails with the system's reason in Spanish, and the folder is left as it was.
namespace sorlen::application::report {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using sorlen::testing::FileNames;
using sorlen::testing::ReadFile;
using sorlen::testing::TempDir;
using sorlen::testing::WriteFile;

const base::Context kCtx;
const std::string kOldReport = "informe anterior";
// One page of memory: every report below is larger, and the small disk has room for one more.
constexpr std::size_t kPage = 4096;

struct Writer {
  const char* name;
  const char* file;
  std::function<base::Status(const fs::path&)> write;
};

std::vector<Writer> Writers() {
  static const CSVReportGenerator csv;
  static const ExcelReportGenerator xlsx;
  static const PDFReportGenerator pdf;
  const domain::DailyReport daily = DailyReportWithRows(200);
  const std::vector<domain::Transaction> listed = ListedTransactions(200);
  domain::Reconciliation reconciliation;
  reconciliation.EndDate = Day(2025, 3, 31);
  reconciliation.Transactions = listed;
  return {
      {"CSV daily", "cierre.csv", [=](const fs::path& p) { return csv.DailyReport(kCtx, daily, p, Ana()); }},
      {"CSV selection", "transacciones.csv",
       [=](const fs::path& p) { return csv.SelectedTransactionsReport(kCtx, listed, p, Ana()); }},
      {"XLSX daily", "cierre.xlsx", [=](const fs::path& p) { return xlsx.DailyReport(kCtx, daily, p, Ana()); }},
      {"XLSX selection", "transacciones.xlsx",
       [=](const fs::path& p) { return xlsx.SelectedTransactionsReport(kCtx, listed, p, Ana()); }},
      {"PDF daily", "cierre.pdf", [=](const fs::path& p) { return pdf.DailyReport(kCtx, daily, p, Ana()); }},
      {"PDF selection", "transacciones.pdf",
       [=](const fs::path& p) { return pdf.SelectedTransactionsReport(kCtx, listed, p, Ana()); }},
      {"PDF reconciliation", "reconciliacion.pdf",
       [=](const fs::path& p) { return pdf.ReconciliationStatementReport(kCtx, reconciliation, p, Ana()); }},
  };
}

struct Fault {
  const char* name;
  // Puts the earlier report of that name in the folder and turns the folder into the failing place.
  std::function<void(const fs::path& dir, const char* file)> arrange;
  const char* step;    // "no se pudo <step> el archivo <target>: <reason>" ends the error
  const char* reason;
  std::function<void(const fs::path& dir)> restore = [](const fs::path&) {};
};

void RunFaults(const std::vector<Fault>& faults, const fs::path& root) {
  int n = 0;
  for (const Fault& fault : faults) {
    for (const Writer& writer : Writers()) {
      const fs::path dir = root / std::to_string(++n);
      fs::create_directory(dir);
      fault.arrange(dir, writer.file);
      const fs::path target = dir / writer.file;
      const base::Status written = writer.write(target);
      fault.restore(dir);
      const std::string what = std::string(writer.name) + " / " + fault.name;
      ASSERT_FALSE(written) << what;
      const std::string failure =
          std::string("no se pudo ") + fault.step + " el archivo " + target.string() + ": " + fault.reason;
      EXPECT_TRUE(written.error().Message().ends_with(failure))
          << what << ": " << written.error().Message();
      EXPECT_EQ(FileNames(dir), std::vector<std::string>{writer.file}) << what;
      EXPECT_EQ(ReadFile(target), kOldReport) << what;
    }
  }
}

// The earlier report, in a folder of its own that may first become a small disk.
void WriteOldReport(const fs::path& dir, const char* file, std::size_t disk_bytes) {
  if (disk_bytes > 0) sorlen::testing::MountSmallDisk(dir, disk_bytes);
  WriteFile(dir / file, kOldReport);
}

TEST(ReportFileFaultsTest, AFullDiskOrAReadOnlyFolderLeavesTheFolderAsItWas) {
  TempDir root;
  const bool mounted = sorlen::testing::RunWithPrivateMounts([&] {
    RunFaults(
        {
            // The earlier report takes one page, the report being written the other, and then more.
            {"full disk", [](const fs::path& dir, const char* file) { WriteOldReport(dir, file, 2 * kPage); }, "escribir",
             "el disco está lleno"},
            {"read-only disk",
             [](const fs::path& dir, const char* file) {
               WriteOldReport(dir, file, 64 * kPage);
               sorlen::testing::MakeReadOnly(dir);
             },
             "crear", "la ubicación es de solo lectura"},
        },
        root.Path());
  });
  if (mounted) return;
  // Without root, a folder its owner may not write in.
  RunFaults({{"read-only folder",
              [](const fs::path& dir, const char* file) {
                WriteOldReport(dir, file, 0);
                fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
              },
              "crear", "no tiene permiso para usar esa ubicación",
              [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_all); }}},
            root.Path());
}

TEST(ReportFileFaultsTest, AWrittenReportReplacesTheEarlierOneAndKeepsItsPermissions) {
  TempDir root;
  for (const Writer& writer : Writers()) {
    const fs::path target = root.Path() / writer.file;
    WriteFile(target, kOldReport);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const base::Status written = writer.write(target);
    ASSERT_TRUE(written) << writer.name << ": " << written.error().Message();
    EXPECT_GT(fs::file_size(target), kPage) << writer.name << ": the faults above need a report of more than a page";
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
        << writer.name;
  }
  std::vector<std::string> files;
  for (const Writer& writer : Writers()) files.push_back(writer.file);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(FileNames(root.Path()), files) << "no temporary file is left";
}

}  // namespace
}  // namespace sorlen::application::report
