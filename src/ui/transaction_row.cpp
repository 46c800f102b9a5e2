/*
 * Turns one transaction summary into the finished texts, colours and permissions of a list row.
 * TransactionRowOf copies the plain texts first, then settles the SRI cell by priority, and last
 * works out the tint and the two permissions, which combine the transaction's state with the
 * viewer's role. No state is kept between calls, so a change of viewer shows up only in rows built
 * again.
 */
#include "ui/transaction_row.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "application/helpers/prepare_for_truncation.h"
#include "domain/invoice_bar.h"

namespace sorlen::ui {

namespace {

const QColor kIncome(0, 150, 0);
const QColor kExpense(200, 0, 0);
const QColor kGrey(156, 163, 175);
const QColor kVoidedTint(255, 0, 0, 40);

QString Money(double value) {
  // snprintf cuts the text at 63 characters rather than overrun the buffer.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return QString::fromLatin1(text);
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

bool Among(std::string_view value, std::initializer_list<std::string_view> set) {
  for (std::string_view member : set) {
    if (value == member) return true;
  }
  return false;
}

}  // namespace

QColor SriStatusColor(const std::string& status) {
  if (status == "AUTORIZADO") return QColor(16, 185, 129);
  if (Among(status, {"ANULADO", "DEVUELTA", "RECHAZADO", "NO AUTORIZADO"})) return QColor(239, 68, 68);
  if (Among(status, {"RECIBIDA", "PENDIENTE", "EN PROCESO", "EN PROCESAMIENTO"})) return QColor(245, 158, 11);
  // A status outside the lists above, or one written in another case, ends up grey.
  return kGrey;
}

TransactionRow TransactionRowOf(const domain::TransactionSummary& s, const domain::User& viewer) {
  TransactionRow row;
  row.number = Utf8(s.TransactionNumber);
  row.date = Utf8(s.TransactionDate.ToLatin());
  row.description = Utf8(application::helpers::PrepareForTruncation(s.Description));
  row.category = Utf8(s.CategoryName);
  row.type = Utf8(s.CategoryType);
  // Everything that is not exactly "Ingreso" counts as an expense: 80 then reads "- $80.00" in
  // red.
  const bool income = s.CategoryType == "Ingreso";
  row.amount = (income ? QStringLiteral("+ $") : QStringLiteral("- $")) + Money(s.Amount);
  row.amount_color = income ? kIncome : kExpense;
  row.balance = viewer.CanViewReports() ? QStringLiteral("$") + Money(s.RunningBalance) : QStringLiteral("***");

  // A stored status wins over the voided flag, so a voided row whose receipt is "AUTORIZADO" still
  // says so and shows its voiding by the tint alone.
  if (!s.SRIStatus.empty()) {
    row.sri = Utf8(s.SRIStatus).toUpper();
    row.sri_color = SriStatusColor(s.SRIStatus);
  } else if (s.IsVoided) {
    row.sri = QStringLiteral("ANULADA");
    // The colour lookup knows "ANULADO", not the "ANULADA" shown in the cell, which would come out
    // grey.
    row.sri_color = SriStatusColor("ANULADO");
  } else if (income && !domain::IsSystemCategory(s.CategoryName, s.CategoryType)) {
    // Only a live sale awaits its invoice; adjustments and voids never get one.
    row.sri = QStringLiteral("PENDIENTE EMISIÓN");
    row.sri_color = kGrey;
  }
  if (s.IsVoided) row.background = kVoidedTint;

  const bool adjustment = s.CategoryName.find("Ajuste") != std::string::npos;
  // A voiding row ("ANU-...") carries the system's "Anular" category; the service refuses
  // any edit of it.
  const bool voiding = s.CategoryName.find("Anular") != std::string::npos;
  // An expense (any type but income) is edited only by a role that may enter expenses.
  const bool editable_kind = income || viewer.CanEnterExpenses();
  row.can_edit = !s.IsVoided && !adjustment && !voiding && ReceiptIsOpen(s.SRIStatus) && editable_kind;
  // Unlike editing, voiding depends neither on the receipt's status nor on the right to enter
  // expenses.
  row.can_void = !s.IsVoided && !adjustment && viewer.CanVoidTransactions();
  return row;
}

}  // namespace sorlen::ui
