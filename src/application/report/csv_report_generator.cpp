/*
 * Builds the daily and the selected-transactions reports as CSV records and writes them to a file
 * that is committed only at the end. Both public methods wrap their own body in WriteCsvFile,
 * which owns the file and the writer, while the body decides the records and their order. Records
 * pass through CsvWriter's buffer, so an error may surface at a later record than the one that
 * caused the write.
 */
#include "application/report/csv_report_generator.h"

#include <string>

#include "application/report/csv_record.h"
#include "application/report/csv_writer.h"
#include "application/report/output_file.h"
#include "application/report/report_text.h"
#include "base/clock.h"

namespace sorlen::application::report {

namespace {

namespace fs = std::filesystem;
using Record = std::vector<std::string>;

// The six values must keep the order of DetailHeader. A transaction without a category gets empty
// name and type fields, so the columns stay aligned. Amount and date skip CsvText, because its
// apostrophe would turn a negative amount into text.
Record DetailRecord(const domain::Transaction& t) {
  const std::string name = t.Category ? t.Category->Name : "";
  const std::string type = t.Category ? t.Category->Type : "";
  return {CsvText(t.TransactionNumber), CsvText(t.Description), TwoDecimals(t.Amount),
          t.TransactionDate.ToIso(),    CsvText(name),          CsvText(type)};
}

// The columns of a transaction line; the selection adds its running balance.
Record DetailHeader() {
  return {"Número de Transacción", "Descripción", "Monto", "Fecha de Transacción", "Nombre de Categoría",
          "Tipo de Categoría"};
}

// Stops at the first failure and returns that error unchanged, leaving any wrapping to the caller.
base::Status WriteEach(CsvWriter& writer, const std::vector<Record>& records) {
  for (const Record& record : records) {
    if (auto ok = writer.Write(record); !ok) return ok;
  }
  return {};
}

// The empty Record encodes as a bare line feed and makes the blank line before the author's name.
base::Status WriteClosing(CsvWriter& writer, const domain::User& user) {
  auto ok = WriteEach(writer, {Record{}, Record{"Reporte Generado Por:", CsvText(FullName(user))}});
  if (!ok) return base::Wrap(ok.error(), "failed to write CSV file");
  return {};
}

// The file takes its place only when the whole report reached it; a failure discards it.
template <class Body>
base::Status WriteCsvFile(const fs::path& path, Body body) {
  auto file = OutputFile::Create(path);
  if (!file) return base::Wrap(file.error(), "failed to create CSV file");
  // The writer keeps a reference to the file, which must therefore stay in this scope until the
  // last flush.
  CsvWriter writer(*file);
  // The body's error is returned as it is, since the body has already added the words it wants.
  if (auto written = body(writer); !written) return written;
  // The flush must come before the commit: up to 4096 bytes may still wait in the buffer and would
  // be missing from the finished file.
  if (auto flushed = writer.Flush(); !flushed) return base::Wrap(flushed.error(), "failed to write CSV file");
  if (auto committed = file->Commit(); !committed) return base::Wrap(committed.error(), "failed to close CSV file");
  return {};
}

base::Status WriteSelected(CsvWriter& writer, const std::vector<domain::Transaction>& transactions,
                           const domain::User& user) {
  Record header = DetailHeader();
  header.push_back("Saldo Acumulado");
  if (auto ok = writer.Write(header); !ok) return base::Wrap(ok.error(), "failed to write CSV header");
  for (const domain::Transaction& t : transactions) {
    Record record = DetailRecord(t);
    // The balance goes last to match the column appended to the header above; it is read from the
    // transaction, not summed here.
    record.push_back(TwoDecimals(t.RunningBalance));
    if (auto ok = writer.Write(record); !ok) return base::Wrap(ok.error(), "failed to write CSV record");
  }
  return WriteClosing(writer, user);
}

// Writes the sections in reading order: title and account, summary, income by payment method,
// transactions, closing lines. Each step returns at its first error, so no section is written
// after a failed one.
base::Status WriteDaily(CsvWriter& writer, const domain::DailyReport& r, const domain::User& user) {
  if (auto ok = WriteEach(writer, {Record{"Reporte Financiero Diario - Cierre de Caja"},
                                   Record{"Cuenta:", CsvText(r.AccountName)}, Record{}});
      !ok) {
    return ok;
  }
  // The summary goes to the file as one batch.
  if (auto ok = writer.WriteAll({
          Record{"Fecha del Reporte", base::FormatLocal(r.ReportDate, "%Y-%m-%d %H:%M:%S")},
          Record{"Saldo Inicial (Apertura)", r.OpeningBalance.ToFixed(2)},
          Record{"(+) Ingresos del Día", r.DailyIncome.ToFixed(2)},
          Record{"(-) Egresos del Día", r.DailyExpenses.ToFixed(2)},
          Record{"(=) Saldo Final (Cierre)", r.CurrentBalance.ToFixed(2)},
          Record{"Ganancia/Pérdida Neta", r.DailyProfitLoss.ToFixed(2)},
      });
      !ok) {
    return ok;
  }
  // Without income the whole section is left out, with its title and blank line.
  if (!r.IncomeByMethod.empty()) {
    if (auto ok = WriteEach(writer, {Record{}, Record{"Arqueo de Ingresos (Forma de Pago)"}}); !ok) return ok;
    for (const domain::PaymentMethodAmount& m : r.IncomeByMethod) {
      // The count carries a unit, so three operations read as "3 ops" and the field is text, not a
      // number.
      auto ok = writer.Write({CsvText(m.MethodName), std::to_string(m.Count) + " ops", m.Amount.ToFixed(2)});
      if (!ok) return ok;
    }
  }
  // The header is written even when the day has no transactions.
  if (auto ok = WriteEach(writer, {Record{}, DetailHeader()}); !ok) return ok;
  for (const domain::Transaction& t : r.Transactions) {
    if (auto ok = writer.Write(DetailRecord(t)); !ok) return ok;
  }
  return WriteClosing(writer, user);
}

}  // namespace

base::Status CSVReportGenerator::DailyReport(const base::Context& /*ctx*/, const domain::DailyReport& report,
                                             const fs::path& outputPath, const domain::User& currentUser) const {
  // The lambda captures by reference, which holds because WriteCsvFile runs it before returning.
  return WriteCsvFile(outputPath, [&](CsvWriter& writer) { return WriteDaily(writer, report, currentUser); });
}

base::Status CSVReportGenerator::SelectedTransactionsReport(const base::Context& /*ctx*/,
                                                            const std::vector<domain::Transaction>& transactions,
                                                            const fs::path& outputPath,
                                                            const domain::User& currentUser) const {
  return WriteCsvFile(outputPath, [&](CsvWriter& writer) { return WriteSelected(writer, transactions, currentUser); });
}

}  // namespace sorlen::application::report
