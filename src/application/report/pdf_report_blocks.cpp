/*
 * Turns report data into rows of the PDF grid, with no drawing and no file access. The small
 * helpers build columns and fills, and the public functions combine them into blocks that the
 * document builders append in order. Column widths in each filled row add up to 12, the full width
 * of the grid, so widening one column means narrowing another. Money is formatted here as well: "$
 * " in the daily summary, "$" alone for balances and the reconciliation, and no sign in the
 * table's amount column.
 */
#include "application/report/pdf_report_blocks.h"

#include "application/report/pdf_report_style.h"
#include "application/report/report_text.h"

namespace sorlen::application::report {

namespace {

namespace pdf = infrastructure::pdf;
using namespace pdfstyle;

// The column gets no fill of its own; a coloured background has to come from the row or from a Col
// built with Fill.
pdf::Col TextCol(int width, std::string value, const TextStyle& style) {
  return pdf::Col{width, {Styled(std::move(value), style)}};
}

pdf::CellStyle Fill(pdf::Color color) { return pdf::CellStyle{.border = 0, .background = color}; }

// The first match wins: a voided row keeps its tint even if it also voids another, and both states
// hide the stripe. Among plain rows, index 0 is untinted, 1 is grey, 2 is untinted. No value means
// the row gets no cell style at all.
std::optional<pdf::CellStyle> RowTint(const domain::Transaction& t, std::size_t index) {
  if (t.IsVoided) return Fill(kVoidedTint);
  if (t.VoidsTransactionID) return Fill(kVoidingTint);
  if (index % 2 == 1) return Fill(kStripe);
  return std::nullopt;
}

// Exact decimals in the daily summary: "$ " and two decimals, a final half away from zero.
std::string SummaryMoney(const base::Decimal& amount) { return "$ " + amount.ToFixed(2); }

pdf::Row SummaryLine(double height, std::string label, const base::Decimal& amount) {
  return pdf::Row{height,
                  {TextCol(8, std::move(label), kSummaryLabel), TextCol(4, SummaryMoney(amount), kSummaryValue)}};
}

pdf::Row Band(std::string heading) {
  return pdf::Row{6, {pdf::Col{12, {Styled(std::move(heading), kBand)}, Fill(kDarkGrey)}}};
}

pdf::Row ReconciliationLine(std::string label, std::string value, const TextStyle& value_style) {
  return pdf::Row{8, {TextCol(4, std::move(label), kReconciliationLabel), TextCol(8, std::move(value), value_style)}};
}

}  // namespace

std::vector<pdf::Row> ReportFooter(const domain::User& user) {
  // The colour samples use the same constants as RowTint, so the legend follows any change of
  // tint. The four rows make 40 mm, taken from the body of every page; a fifth row would shorten
  // each body by its height.
  return {
      pdf::Row{10, {TextCol(12, "Leyenda", kLegendTitle)}},
      pdf::Row{10, {pdf::Col{1, {}, Fill(kVoidedTint)}, TextCol(11, "Transacciones Anuladas", kLegend)}},
      pdf::Row{10, {pdf::Col{1, {}, Fill(kVoidingTint)}, TextCol(11, "Transacción de Anulación", kLegend)}},
      pdf::Row{10, {TextCol(12, "Reporte Generado Por: " + FullName(user), kLegend)}},
  };
}

pdf::Row TitleRow(std::string title) { return pdf::Row{15, {TextCol(12, std::move(title), kTitle)}}; }

pdf::Row AccountRow(std::string name) { return pdf::Row{10, {TextCol(12, std::move(name), kAccount)}}; }

pdf::Row SectionRow(std::string heading) { return pdf::Row{10, {TextCol(12, std::move(heading), kSection)}}; }

std::vector<pdf::Row> TransactionTable(const std::vector<domain::Transaction>& transactions,
                                       const std::vector<std::string>& balances) {
  std::vector<pdf::Row> rows;
  rows.reserve(transactions.size() + 1);
  // Widths 2 + 2 + 3 + 1 + 2 + 2 fill the grid, and the data rows below must repeat them to stay
  // under their headings.
  rows.push_back(pdf::Row{
      10,
      {TextCol(2, "Fecha", kTableHeader), TextCol(2, "No.", kTableHeader), TextCol(3, "Categoría", kTableHeader),
       TextCol(1, "Tipo", kTableHeader), TextCol(2, "Monto", kTableHeader), TextCol(2, "Saldo", kTableHeader)},
      Fill(kHeaderTint)});
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    const domain::Transaction& t = transactions[i];
    // Only the exact text "Ingreso" counts as income. A row with no category is coloured like an
    // expense and its category and type cells stay empty.
    const bool income = t.Category && t.Category->Type == "Ingreso";
    // Balances are matched by position, so they must come in the order of the transactions. A list
    // shorter than the table leaves the remaining cells blank instead of reading past its end.
    rows.push_back(
        pdf::Row{10,
                 {TextCol(2, t.TransactionDate.ToIso(), kTableCell), TextCol(2, t.TransactionNumber, kTableCell),
                  TextCol(3, t.Category ? t.Category->Name : "", kTableCell),
                  TextCol(1, t.Category ? t.Category->Type : "", kTableCell),
                  TextCol(2, TwoDecimals(t.Amount), TableAmount(income)),
                  TextCol(2, i < balances.size() ? balances[i] : "", kTableCell)},
                 RowTint(t, i)});
  }
  return rows;
}

std::vector<std::string> RecordedBalances(const std::vector<domain::Transaction>& transactions) {
  std::vector<std::string> balances;
  balances.reserve(transactions.size());
  // The balance is a double here, hence TwoDecimals rather than the decimal's ToFixed.
  for (const domain::Transaction& t : transactions) balances.push_back("$" + TwoDecimals(t.RunningBalance));
  return balances;
}

std::vector<pdf::Row> DailySummary(const domain::DailyReport& report) {
  std::vector<pdf::Row> rows = {
      Band("  RESUMEN DE MOVIMIENTOS"),
      SummaryLine(6, "Saldo Inicial (Apertura):", report.OpeningBalance),
      SummaryLine(6, "(+) Ingresos del Día:", report.DailyIncome),
      SummaryLine(6, "(-) Egresos/Gastos del Día:", report.DailyExpenses),
      pdf::Row{8,
               {pdf::Col{8, {Styled("SALDO FINAL (CIERRE):", kFinalLabel)}, Fill(kLightGrey)},
                pdf::Col{4, {Styled(SummaryMoney(report.CurrentBalance), kFinalValue)}, Fill(kLightGrey)}}},
      pdf::Row{5},
  };
  // A day with no income by method ends after the closing balance and its 5 mm gap, without an
  // empty band.
  if (report.IncomeByMethod.empty()) return rows;
  rows.push_back(Band("  ARQUEO DE INGRESOS (Forma de Pago)"));
  for (const domain::PaymentMethodAmount& m : report.IncomeByMethod) {
    rows.push_back(pdf::Row{
        5,
        {TextCol(6, m.MethodName, kMethodName), TextCol(2, "(" + std::to_string(m.Count) + " ops)", kMethodCount),
         TextCol(4, SummaryMoney(m.Amount), kSummaryValue)}});
  }
  rows.push_back(pdf::Row{5});
  return rows;
}

std::vector<pdf::Row> SignatureBlock() {
  // One column carries two texts, the line and its caption, so both share the same horizontal
  // space.
  const auto signature = [](const char* caption) {
    return pdf::Col{3, {Styled(std::string(23, '_'), kSignatureLine), Styled(caption, kSignatureLabel)}};
  };
  return {
      pdf::Row{30},
      pdf::Row{10,
               {pdf::Col{2}, signature("Realizado Por (Cajero)"), pdf::Col{2}, signature("Revisado Por (Supervisor)"),
                pdf::Col{2}}},
  };
}

std::vector<pdf::Row> ReconciliationSummary(const domain::Reconciliation& r) {
  const auto money = [](const base::Decimal& amount) { return "$" + amount.ToFixed(2); };
  return {
      ReconciliationLine("Fecha de Cierre: ", r.EndDate.ToIso(), kReconciliationValue),
      ReconciliationLine("Saldo Calculado (Sistema): ", money(r.CalculatedEndingBalance), kReconciliationValue),
      ReconciliationLine("Saldo Real (Contado): ", money(r.EndingBalance), kReconciliationValue),
      ReconciliationLine("Diferencia: ", money(r.Difference),
                         r.Difference.IsZero() ? kReconciliationValue : kReconciliationAlert),
  };
}

}  // namespace sorlen::application::report
