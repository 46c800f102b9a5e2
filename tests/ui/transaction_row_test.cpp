/*
 * Checks how a transaction summary and the user looking at it become the texts, colours and
 * permissions of one list row. Helpers build a plain sale or expense, and the tests change the
 * fields that matter before calling TransactionRowOf. One table covers the rules that depend on
 * type, receipt status and role; a second test covers the plain text cells.
 */
#include "ui/transaction_row.h"

#include <gtest/gtest.h>

#include <optional>

namespace sorlen::ui {
namespace {

// Role is the one field set, and the rules compare it exactly: "admin" in lower case is treated as
// an unknown role, not as "Admin".
domain::User Viewer(const char* role) {
  domain::User user;
  user.Role = role;
  return user;
}

// An empty status stands for a sale with no receipt yet, which an ordinary sale row shows as
// "PENDIENTE EMISIÓN".
domain::TransactionSummary Sale(double amount, const char* status = "") {
  domain::TransactionSummary s;
  s.ID = 7;
  s.TransactionNumber = "ING-202507-0003";
  s.TransactionDate = *base::Date::FromYmd(2025, 7, 3);
  s.Description = "Venta de mostrador";
  s.Amount = amount;
  s.CategoryName = "Ventas";
  s.CategoryType = "Ingreso";
  s.RunningBalance = 1500.5;
  s.SRIStatus = status;
  return s;
}

// The amount stays positive here too. The minus sign comes from the row rules, so 80 is shown as
// "- $80.00".
domain::TransactionSummary Expense(double amount, const char* status = "") {
  domain::TransactionSummary s = Sale(amount, status);
  s.TransactionNumber = "EGR-202507-0001";
  s.CategoryName = "Servicios básicos";
  s.CategoryType = "Egreso";
  return s;
}

// One summary and role with the row expected from them. The cancel field is compared with
// can_void, and sri_color counts only when sri has text.
struct Case {
  const char* name;
  domain::TransactionSummary summary;
  const char* role;
  const char* amount;
  QColor amount_color;
  const char* balance;
  const char* sri;  // "" = hidden
  QColor sri_color;
  bool tinted;
  bool edit;
  bool cancel;
};

// Green and red colour the amounts. The others colour the receipt status: grey when none is issued
// or the value has no colour of its own, kOk for authorized, kBad for refused or voided, kWait
// while an answer is due.
const QColor kGreen(0, 150, 0), kRed(200, 0, 0), kGrey(156, 163, 175), kOk(16, 185, 129), kBad(239, 68, 68),
    kWait(245, 158, 11);

TEST(TransactionRowTest, RowRules) {
  auto voided = Sale(50);
  voided.IsVoided = true;
  auto adjustment = Sale(12);
  // The type is still "Ingreso", so this row shows that the category name alone is enough to block
  // editing and voiding.
  adjustment.CategoryName = "Ajuste por Reconciliación";
  auto old_adjustment = Expense(5);
  old_adjustment.CategoryName = "Ajuste por Reconciliación";
  old_adjustment.CategoryType = "Ajuste";
  // The status is shown in capitals but its colour is chosen from the stored value, so
  // "autorizado" reads "AUTORIZADO" in grey.
  auto lower_status = Sale(9, "autorizado");
  // The counter-rows of a void: the service refuses any edit of them.
  auto voiding_expense = Sale(20);
  voiding_expense.TransactionNumber = "ANU-202501-0001";
  voiding_expense.CategoryName = "Anular Transacción I";
  auto voiding_sale = Expense(20);
  voiding_sale.TransactionNumber = "ANU-202501-0002";
  voiding_sale.CategoryName = "Anular Transacción E";
  // Admin and Supervisor see the balance and may void; other roles get "***" and may not. Editing
  // is open while a sale has no receipt, and again after DEVUELTA, RECHAZADO or NO AUTORIZADO, but
  // closed for the other statuses here. A cashier may edit such a sale but not an expense.
  const Case kCases[] = {
      {"income, no receipt", Sale(1234.5), "Admin", "+ $1234.50", kGreen, "$1500.50", "PENDIENTE EMISIÓN", kGrey, false,
       true, true},
      {"expense, no receipt", Expense(80), "Supervisor", "- $80.00", kRed, "$1500.50", "", {}, false, true, true},
      // A voided sale is never invoiced: the list says so instead of awaiting an invoice.
      {"voided", voided, "Admin", "+ $50.00", kGreen, "$1500.50", "ANULADA", kBad, true, false, false},
      {"adjustment", adjustment, "Admin", "+ $12.00", kGreen, "$1500.50", "", {}, false, false, false},
      {"old adjustment type", old_adjustment, "Supervisor", "- $5.00", kRed, "$1500.50", "", {}, false, false, false},
      {"authorized", Sale(30, "AUTORIZADO"), "Supervisor", "+ $30.00", kGreen, "$1500.50", "AUTORIZADO", kOk, false,
       false, true},
      {"network error", Sale(30, "ERROR_RED"), "Admin", "+ $30.00", kGreen, "$1500.50", "ERROR_RED", kGrey, false,
       false, true},
      {"received", Sale(30, "RECIBIDA"), "Admin", "+ $30.00", kGreen, "$1500.50", "RECIBIDA", kWait, false, false,
       true},
      {"in process", Sale(30, "EN PROCESO"), "Admin", "+ $30.00", kGreen, "$1500.50", "EN PROCESO", kWait, false,
       false, true},
      {"returned", Sale(30, "DEVUELTA"), "Admin", "+ $30.00", kGreen, "$1500.50", "DEVUELTA", kBad, false, true, true},
      {"rejected", Sale(30, "RECHAZADO"), "Admin", "+ $30.00", kGreen, "$1500.50", "RECHAZADO", kBad, false, true,
       true},
      {"not authorized", Sale(30, "NO AUTORIZADO"), "Admin", "+ $30.00", kGreen, "$1500.50", "NO AUTORIZADO", kBad,
       false, true, true},
      {"status in lower case", lower_status, "Admin", "+ $9.00", kGreen, "$1500.50", "AUTORIZADO", kGrey, false, false,
       true},
      {"cashier, sale", Sale(30), "Cajero", "+ $30.00", kGreen, "***", "PENDIENTE EMISIÓN", kGrey, false, true, false},
      {"cashier, expense", Expense(30), "Cajero", "- $30.00", kRed, "***", "", {}, false, false, false},
      {"voiding an expense", voiding_expense, "Admin", "+ $20.00", kGreen, "$1500.50", "", {}, false, false, true},
      {"voiding a sale", voiding_sale, "Admin", "- $20.00", kRed, "$1500.50", "", {}, false, false, true},
      {"unknown role", Sale(30), "admin", "+ $30.00", kGreen, "***", "PENDIENTE EMISIÓN", kGrey, false, true, false},
  };
  for (const Case& c : kCases) {
    // The trace adds the row's name to a failure, since the checks below are shared by the whole
    // table.
    SCOPED_TRACE(c.name);
    const TransactionRow row = TransactionRowOf(c.summary, Viewer(c.role));
    EXPECT_EQ(row.amount, QString::fromUtf8(c.amount));
    EXPECT_EQ(row.amount_color, c.amount_color);
    EXPECT_EQ(row.balance, QString::fromUtf8(c.balance));
    EXPECT_EQ(row.sri, QString::fromUtf8(c.sri));
    if (*c.sri != '\0') {
      EXPECT_EQ(row.sri_color, c.sri_color);
    }
    EXPECT_EQ(row.background.has_value(), c.tinted);
    // The background is optional and may be read only when present. Its alpha of 40 out of 255
    // keeps the red faint.
    if (c.tinted) {
      EXPECT_EQ(*row.background, QColor(255, 0, 0, 40));
    }
    EXPECT_EQ(row.can_edit, c.edit);
    EXPECT_EQ(row.can_void, c.cancel);
  }
}

TEST(TransactionRowTest, TextCells) {
  auto summary = Sale(10);
  // Outer spaces are dropped and each inner run of spaces, tabs or line breaks becomes one space,
  // so the description fits on a single line.
  summary.Description = "  Pago de\nluz\t y   agua ";
  const TransactionRow row = TransactionRowOf(summary, Viewer("Admin"));
  EXPECT_EQ(row.number, QStringLiteral("ING-202507-0003"));
  // The day comes first and is padded to two digits: 3 July 2025 gives 03/07/2025.
  EXPECT_EQ(row.date, QStringLiteral("03/07/2025"));
  EXPECT_EQ(row.description, QStringLiteral("Pago de luz y agua"));
  EXPECT_EQ(row.category, QStringLiteral("Ventas"));
  EXPECT_EQ(row.type, QStringLiteral("Ingreso"));
}

}  // namespace
}  // namespace sorlen::ui
