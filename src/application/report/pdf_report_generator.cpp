/*
 * Produces PDF files in two stages: a builder lays out the document, then GenerateAndSave renders
 * and writes it. The three public methods differ only in the builder they call, and the user they
 * receive ends up in the page footer.
 */
#include "application/report/pdf_report_generator.h"

#include "application/report/output_file.h"
#include "application/report/pdf_report_documents.h"

namespace sorlen::application::report {

namespace {

namespace fs = std::filesystem;

// Takes the builder's whole result, so callers can pass it on unchecked. A layout error is
// returned unchanged, while a rendering error gains a prefix that tells the two apart.
base::Status GenerateAndSave(const base::Result<infrastructure::pdf::Document>& doc, const fs::path& path) {
  if (!doc) return std::unexpected(doc.error());
  auto pdf = doc->Generate();
  if (!pdf) return base::Wrap(pdf.error(), "failed to generate PDF");
  // All bytes are in memory before the file is opened, so a failed rendering leaves an earlier
  // report at this path untouched.
  return WriteWholeFile(path, pdf->Bytes());
}

}  // namespace

base::Status PDFReportGenerator::DailyReport(const base::Context& /*ctx*/, const domain::DailyReport& report,
                                             const fs::path& outputPath, const domain::User& currentUser) const {
  return GenerateAndSave(DailyReportDocument(report, currentUser), outputPath);
}

base::Status PDFReportGenerator::SelectedTransactionsReport(const base::Context& /*ctx*/,
                                                            const std::vector<domain::Transaction>& transactions,
                                                            const fs::path& outputPath,
                                                            const domain::User& currentUser) const {
  return GenerateAndSave(SelectedTransactionsDocument(transactions, currentUser), outputPath);
}

// The context is not consulted, here or in the other two methods, so a report once started is not
// cancelled through it.
base::Status PDFReportGenerator::ReconciliationStatementReport(const base::Context& /*ctx*/,
                                                               const domain::Reconciliation& reconciliation,
                                                               const fs::path& outputPath,
                                                               const domain::User& currentUser) const {
  return GenerateAndSave(ReconciliationDocument(reconciliation, currentUser), outputPath);
}

}  // namespace sorlen::application::report
