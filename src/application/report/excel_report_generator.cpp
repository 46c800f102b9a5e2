/*
 * Lays out two reports as single-sheet workbooks, the selected transactions and the daily close.
 * Both methods take the same path: create the book, create its formats, fill the cells from top to
 * bottom through the Put helpers, set the column widths, then save. Rows and columns are counted
 * from 0, and each block starts where the one above ends, so moving one block shifts those below
 * it. The output path is used only by the final Save, so an earlier error returns before that path
 * is touched.
 */
#include "application/report/excel_report_generator.h"

#include <string>

#include "application/report/report_text.h"
#include "application/report/xlsx_styles.h"
#include "application/report/xlsx_workbook.h"
#include "base/clock.h"

namespace sorlen::application::report {

namespace {

namespace fs = std::filesystem;

// Day first on a 24-hour clock, for example 05/03/2024 14:07:09.
constexpr const char* kLatinDateTime = "%d/%m/%Y %H:%M:%S";

// Failures of single cells are ignored: a cell the library refuses (a text over its length
// limit) stays empty and the rest of the report is still worth having.
void PutText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const std::string& text,
             lxw_format* format = nullptr) {
  worksheet_write_string(sheet, row, col, text.c_str(), format);
}

void PutNumber(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double value, lxw_format* format) {
  worksheet_write_number(sheet, row, col, value, format);
}

// Business dates carry no time of day: midnight on their own calendar.
void PutDate(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const base::Date& date, lxw_format* format) {
  lxw_datetime value{.year = date.Year(),
                     .month = static_cast<int>(date.Month()),
                     .day = static_cast<int>(date.Day()),
                     .hour = 0,
                     .min = 0,
                     .sec = 0};
  worksheet_write_datetime(sheet, row, col, &value, format);
}

// A text's place in the list is its column, the first going to column A, so the headers must be
// listed in the order PutTransaction fills the cells.
void PutRow(lxw_worksheet* sheet, lxw_row_t row, std::initializer_list<const char*> texts, lxw_format* format) {
  lxw_col_t col = 0;
  for (const char* text : texts) worksheet_write_string(sheet, row, col++, text, format);
}

// The transaction's own columns A to F, shared by both sheets.
void PutTransaction(lxw_worksheet* sheet, lxw_row_t row, const domain::Transaction& t, const XlsxStyles& styles) {
  PutDate(sheet, row, 0, t.TransactionDate, styles.date);
  PutText(sheet, row, 1, t.TransactionNumber);
  PutText(sheet, row, 2, t.Description);
  // A transaction without a category shows a dash for both name and type, so the pointer is tested
  // before each use.
  PutText(sheet, row, 3, t.Category ? t.Category->Name : "-");
  PutText(sheet, row, 4, t.Category ? t.Category->Type : "-");
  PutNumber(sheet, row, 5, t.Amount, styles.money);
}

// XLSX number cells hold doubles, so the exact decimal is converted only here, at the point of
// writing; no sums are made on the result.
double Value(const base::Decimal& amount) { return amount.ToDouble(); }

}  // namespace

base::Status ExcelReportGenerator::SelectedTransactionsReport(const base::Context& /*ctx*/,
                                                              const std::vector<domain::Transaction>& transactions,
                                                              const fs::path& outputPath,
                                                              const domain::User& currentUser) const {
  auto book = XlsxWorkbook::Create("Transacciones");
  if (!book) return std::unexpected(book.error());
  // Formats belong to the workbook they were created in, so every report makes its own set and
  // drops it with the book.
  auto styles = CreateStyles(book->Book());
  if (!styles) return std::unexpected(styles.error());
  lxw_worksheet* sheet = book->Sheet();

  // The title spans columns 0 to 6, the same seven columns as the header row below; a column added
  // there needs this range and the width list extended too.
  worksheet_merge_range(sheet, 0, 0, 0, 6, "REPORTE DETALLADO DE TRANSACCIONES", styles->title);
  PutText(sheet, 1, 0, "Generado por: " + FullName(currentUser));
  PutText(sheet, 2, 0, "Fecha de Emisión: " + base::FormatLocal(base::Now(), kLatinDateTime));
  PutRow(sheet, 4, {"Fecha", "No. Comprobante", "Descripción", "Categoría", "Tipo", "Monto", "Saldo"}, styles->header);
  // Rows 0 to 2 hold the title and the two stamp lines, row 3 stays blank and row 4 is the header,
  // so data starts at 5. An empty selection gives a sheet that ends at the header.
  lxw_row_t row = 5;
  for (const domain::Transaction& t : transactions) {
    PutTransaction(sheet, row, t, *styles);
    // The balance is the one each transaction carries, written as it stands; nothing is summed
    // over the selection.
    PutNumber(sheet, row, 6, t.RunningBalance, styles->money);
    ++row;
  }
  SetColumnWidths(sheet, {20, 18, 45, 20, 20, 15, 15});
  return book->Save(outputPath);
}

base::Status ExcelReportGenerator::DailyReport(const base::Context& /*ctx*/, const domain::DailyReport& report,
                                               const fs::path& outputPath, const domain::User& /*currentUser*/) const {
  auto book = XlsxWorkbook::Create("Cierre Diario");
  if (!book) return std::unexpected(book.error());
  auto styles = CreateStyles(book->Book());
  if (!styles) return std::unexpected(styles.error());
  lxw_format* bold = CreateBold(book->Book());
  lxw_worksheet* sheet = book->Sheet();

  worksheet_merge_range(sheet, 0, 0, 0, 5, "REPORTE FINANCIERO DIARIO - CIERRE DE CAJA", styles->title);
  // No row for the acting user here, unlike the other sheet; the account and the report's own date
  // identify the close.
  PutText(sheet, 1, 0, "Cuenta: " + report.AccountName);
  PutText(sheet, 2, 0, "Fecha Reporte: " + base::FormatLocal(report.ReportDate, kLatinDateTime));

  PutText(sheet, 4, 0, "RESUMEN DE MOVIMIENTOS", bold);
  PutText(sheet, 5, 0, "Saldo Inicial (Apertura)");
  PutText(sheet, 6, 0, "(+) Ingresos");
  PutText(sheet, 7, 0, "(-) Egresos");
  PutText(sheet, 8, 0, "(=) Saldo Final", bold);
  // The four figures come straight from the report and land beside their labels in rows 5 to 8.
  // The closing balance is a plain number, so editing a cell above it in the spreadsheet does not
  // change it.
  PutNumber(sheet, 5, 1, Value(report.OpeningBalance), styles->money);
  PutNumber(sheet, 6, 1, Value(report.DailyIncome), styles->money);
  PutNumber(sheet, 7, 1, Value(report.DailyExpenses), styles->money);
  PutNumber(sheet, 8, 1, Value(report.CurrentBalance), styles->money);

  // Rows counted from 0: the detail title stands in row 11, or 14 + n with n methods.
  const auto methods = static_cast<lxw_row_t>(report.IncomeByMethod.size());
  // Without payment methods the detail title takes the row where the methods' heading would have
  // stood.
  lxw_row_t title_row = 10;
  if (methods > 0) {
    PutText(sheet, 10, 0, "ARQUEO DE INGRESOS (Formas de Pago)", bold);
    lxw_row_t row = 11;
    for (const domain::PaymentMethodAmount& m : report.IncomeByMethod) {
      PutText(sheet, row, 0, m.MethodName);
      PutNumber(sheet, row, 1, Value(m.Amount), styles->money);
      PutText(sheet, row, 2, "(" + std::to_string(m.Count) + " ops)");
      ++row;
    }
    // The methods fill rows 11 to 10 + n, and two blank rows follow. With 3 methods they take rows
    // 11 to 13, the title goes to 16, the header to 17 and the first transaction to 18.
    title_row = 13 + methods;
  }

  PutText(sheet, title_row, 0, "DETALLE DE TRANSACCIONES", bold);
  PutRow(sheet, title_row + 1, {"Hora", "No. Comprobante", "Descripción", "Categoría", "Tipo", "Monto"},
         styles->header);
  lxw_row_t row = title_row + 2;
  // After the loop, row is the first free row, which the signature block counts from; with no
  // transactions it is still the row right below the header.
  for (const domain::Transaction& t : report.Transactions) PutTransaction(sheet, row++, t, *styles);

  // Four empty rows below the last transaction, then the signature lines and their captions.
  const lxw_row_t lines = row + 4;
  const std::string underscores(26, '_');
  // Columns 1 and 4 hold both the lines and their captions, so each caption stands directly under
  // its line.
  PutText(sheet, lines, 1, underscores);
  PutText(sheet, lines, 4, underscores);
  PutText(sheet, lines + 1, 1, "Realizado Por (Cajero)", bold);
  PutText(sheet, lines + 1, 4, "Revisado Por (Supervisor)", bold);

  SetColumnWidths(sheet, {20, 18, 40, 20, 20, 15});
  return book->Save(outputPath);
}

}  // namespace sorlen::application::report
