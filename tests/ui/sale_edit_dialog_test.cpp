// The sale edit dialog over the real database: lines and totals replaced, documents, number
// and attachment kept, and no edit once the receipt went to the authority.
#include <gtest/gtest.h>

#include <QComboBox>
#include <fstream>

#include "support/screenshots.h"
#include "ui/components/transaction/receipt_rules.h"
#include "ui/sale_dialog_fixture.h"

namespace sorlen::ui {
namespace {

using testing::WaitUntil;

// Drives the sale edit dialog from a stored sale to the saved rows. StoreSale writes a sale
// through the transaction service, OpenSaleEdit loads it into the form, the test changes the form
// and saves, and SQL queries then read back what the tables hold. Each test must log in first,
// because storing and opening both use the current user. Messages pile up in presenter_, so a test
// that opens several forms clears them in between. Tests of a refused save compare a Snapshot
// taken before with one taken after.
class SaleEditDialogTest : public testing::SaleDialogTest {
 protected:
  // A stored sale of two lines with a reimbursed document of 11.50, paid by transfer, with an
  // attachment.
  std::int64_t StoreSale(base::Date date = base::Date::Today()) {
    // The file is written before the sale refers to it, so the path leads to something real.
    const auto attachment = dir_.Path() / "factura-proveedor.pdf";
    std::ofstream(attachment) << "%PDF-1.4 proveedor";
    domain::Transaction sale;
    sale.Description = "Parrillada, Cerveza";
    sale.TransactionDate = date;
    sale.AccountID = account_;
    sale.CategoryID = sales_;
    sale.PaymentMethodCode = "20";
    sale.PaymentTerm = 30;
    sale.PaymentTimeUnit = "dias";
    // The amounts are set by hand and must agree with the lines and the document below: 20 + 4 + 3
    // tax, plus 10 + 1.5 reimbursed, gives 38.5. Change one of them and the footer and column
    // checks of the tests change too.
    sale.Subtotal15 = 20;
    sale.Subtotal0 = 4;
    sale.TaxAmount = 3;
    sale.TotalReimbursementBase = 10;
    sale.TotalReimbursementTax = 1.5;
    sale.Amount = 38.5;
    sale.AttachmentPath = attachment.string();
    sale.TaxPayerID = CustomerId("9999999999999");
    domain::TransactionItem grill;
    grill.Description = "Parrillada";
    grill.Quantity = 2;
    grill.UnitPrice = 10;
    grill.Subtotal = 20;
    // This is the VAT code and not a percentage; code 4 is the one taxed at 15 %.
    grill.TaxRate = 4;
    grill.ProductCode = "GEN";
    // Starts as a copy of the first line, so a field not set again below, such as the product
    // code, is the same in both.
    domain::TransactionItem beer = grill;
    beer.Description = "Cerveza";
    beer.Quantity = 1;
    beer.UnitPrice = 5;
    beer.Discount = 1;
    beer.Subtotal = 4;
    beer.TaxRate = 0;
    sale.Items = {grill, beer};
    domain::Reimbursement document;
    document.ProviderIDType = "04";
    document.ProviderIDNumber = "1790011223001";
    document.ProviderType = "02";
    document.DocEstab = "001";
    document.DocPtoEmi = "002";
    document.DocSecuencial = "000004512";
    document.DocAuthCode = "1234567890";
    document.IssueDate = date;
    document.TaxBase15 = 10;
    document.TaxAmount = 1.5;
    document.Total = 11.5;
    sale.Reimbursements = {document};
    // An EXPECT is used because a fatal assertion cannot stand in a function that returns a value.
    // The service fills in the ID of the sale passed to it, and that ID is what the caller gets.
    EXPECT_TRUE(ui_.services.TxService->CreateTransaction(base::Context::Background(), sale, *ui_.currentUser));
    return sale.ID;
  }

  // The column name goes into the query as it is, so an SQL expression would work too. A null
  // column comes back as the text "NULL".
  std::string Column(std::int64_t id, const std::string& column) {
    return Scalar("SELECT " + column + " FROM transactions WHERE id = " + S(id));
  }
  std::string Snapshot(std::int64_t id) {
    // Joining with a null gives null in SQL, so a missing attachment is replaced by "-" to keep
    // the other values visible. The number of lines is added from a second query; the reimbursed
    // documents are not part of the snapshot.
    return Scalar("SELECT transaction_number || '|' || amount || '|' || description || '|' || coalesce(attachment_path, "
                  "'-') FROM transactions WHERE id = " + S(id)) +
           "|" + Scalar("SELECT count(*) FROM transaction_items WHERE transaction_id = " + S(id));
  }
  // Positions count from 0 and close up after a removal, so several lines have to be removed from
  // the last to the first.
  void RemoveLine(SaleFormDialog* form, std::size_t position) { form->Items()->RemoveItem(position); }
};

TEST_F(SaleEditDialogTest, LinesAndTotalsReplacedDocumentsNumberAndAttachmentKept) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  const std::string number = Column(id, "transaction_number");
  const std::string attachment = Column(id, "attachment_path");
  // Without a stored path, the later check that the attachment was kept would only compare "NULL"
  // with "NULL".
  ASSERT_NE(attachment, "NULL");

  auto* form = OpenSaleEdit(id);
  ASSERT_NE(form, nullptr) << (presenter_->Errors().empty() ? "" : presenter_->Errors().front().toStdString());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Editar Transacción"));
  EXPECT_EQ(form->NumberLabel()->text(), QString::fromStdString("#" + number));
  EXPECT_EQ(form->CategoryLabel()->text(), QStringLiteral("Ventas Restaurante"));
  EXPECT_EQ(form->AttachmentLabel()->text(), QStringLiteral("Archivo adjunto guardado"));
  EXPECT_EQ(form->PaymentMethod()->currentText(), QStringLiteral("Otros (20)"));
  EXPECT_EQ(form->TermEntry()->text(), QStringLiteral("30"));
  EXPECT_TRUE(form->TermEntry()->isEnabled());
  EXPECT_EQ(form->Items()->Items().size(), 2u);
  // The customer's name may arrive after the form is already open, so it is waited for.
  EXPECT_TRUE(WaitUntil([&] { return form->CustomerLabel()->text() == QStringLiteral("CONSUMIDOR FINAL"); }));
  // The values are the 15 % base, the 0 % base, discount, net, tax and total. The document's 11.50
  // enters only the total: 24.00 + 3.00 + 11.50 = 38.50.
  EXPECT_EQ(Footer(form), (QStringList{"$20.00", "$4.00", "$1.00", "$24.00", "$3.00", "$38.50"}))
      << "the stored documents count in the total";

  // Takes out the grill line and leaves the 4.00 of the beer. The new line is 3 x 8.00 = 24.00 at
  // the preset 15 %, so tax is 3.60 and the total is 24.00 + 4.00 + 3.60 + 11.50 = 43.10.
  RemoveLine(form, 0);
  AddLine(form, QStringLiteral("Costillas BBQ"), QStringLiteral("3"), QStringLiteral("8.00"));
  EXPECT_EQ(Footer(form), (QStringList{"$24.00", "$4.00", "$1.00", "$28.00", "$3.60", "$43.10"}));
  Save(form);
  ASSERT_TRUE(presenter_->Errors().empty()) << presenter_->Errors().front().toStdString();
  EXPECT_EQ(presenter_->seen.back().title, QStringLiteral("Éxito"));
  EXPECT_EQ(presenter_->seen.back().text, QStringLiteral("Transacción actualizada"));
  EXPECT_EQ(reloads_, 1);

  EXPECT_EQ(Column(id, "transaction_number"), number);
  EXPECT_EQ(Column(id, "attachment_path"), attachment);
  // The description is built again from the lines, with the added one last.
  EXPECT_EQ(Column(id, "description"), "Cerveza, Costillas BBQ");
  EXPECT_EQ(Column(id, "subtotal_15"), "24.00");
  EXPECT_EQ(Column(id, "subtotal_0"), "4.00");
  EXPECT_EQ(Column(id, "tax_amount"), "3.60");
  EXPECT_EQ(Column(id, "amount"), "43.10");
  EXPECT_EQ(Column(id, "total_reimbursement_base"), "10.00");
  EXPECT_EQ(Column(id, "total_reimbursement_tax"), "1.50");
  EXPECT_EQ(Column(id, "payment_method_code"), "20");
  EXPECT_EQ(Scalar("SELECT count(*) || '|' || sum(total) FROM reimbursements WHERE transaction_id = " + S(id)),
            "1|11.50");
  // Ordering by id shows the lines in the order they were stored, and that the removed one is
  // gone.
  EXPECT_EQ(Scalar("SELECT string_agg(description || ':' || subtotal, ',' ORDER BY id) FROM transaction_items "
                   "WHERE transaction_id = " + S(id)),
            "Cerveza:4.00,Costillas BBQ:24.00");
}

TEST_F(SaleEditDialogTest, AnotherMonthRenumbersTheSale) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  const std::string number = Column(id, "transaction_number");
  auto* form = OpenSaleEdit(id);
  ASSERT_NE(form, nullptr);
  const base::Date today = base::Date::Today();
  // Going back by the day of the month always lands in the previous month, also across a new year:
  // 15 January minus 15 days is 31 December.
  const base::Date earlier = today.AddDays(-static_cast<int>(today.Day()));  // last day of the month before
  form->DateEntry()->SetDate(earlier);
  Save(form);
  ASSERT_TRUE(presenter_->Errors().empty()) << presenter_->Errors().front().toStdString();
  const std::string renumbered = Column(id, "transaction_number");
  EXPECT_NE(renumbered, number);
  char month[16];
  std::snprintf(month, sizeof month, "ING-%04d%02u-", earlier.Year(), earlier.Month());
  // The first 11 characters are "ING-", year and month in six digits, and a dash, as in
  // "ING-202601-". The running number after them is left out because it depends on the other sales
  // of that month.
  EXPECT_EQ(renumbered.substr(0, 11), month);
  EXPECT_EQ(Column(id, "transaction_date"), earlier.ToIso());
}

TEST_F(SaleEditDialogTest, OnlyOpenReceiptsAreEdited) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  for (const char* closed : {"AUTORIZADO", "PENDIENTE", "RECIBIDA", "EN PROCESO", "ERROR_RED"}) {
    SCOPED_TRACE(closed);
    // OpenSaleEdit stops waiting as soon as there is any error, so one left from the status before
    // would end the wait too early.
    presenter_->seen.clear();
    InsertReceipt(id, closed);
    EXPECT_EQ(OpenSaleEdit(id), nullptr) << "no form opens";
    EXPECT_EQ(presenter_->Errors(),
              std::vector<QString>{components::ErrorDialogText(
                  QString::fromStdString(components::transaction::ClosedReceiptMessage(closed)))});
    // Leaves the sale without a receipt, so the next status is the only one it has.
    Run("DELETE FROM electronic_receipts");
  }
  for (const char* open : {"DEVUELTA", "RECHAZADO", "NO AUTORIZADO"}) {
    SCOPED_TRACE(open);
    presenter_->seen.clear();
    InsertReceipt(id, open);
    auto* form = OpenSaleEdit(id);
    ASSERT_NE(form, nullptr);
    // Closes the form without saving, so the next round cannot find this one under the same dialog
    // name.
    form->close();
    testing::Settle();
    Run("DELETE FROM electronic_receipts");
  }
}

TEST_F(SaleEditDialogTest, AReceiptSentWhileTheFormWasOpenRefusesTheSave) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  const std::string before = Snapshot(id);
  auto* form = OpenSaleEdit(id);
  ASSERT_NE(form, nullptr);
  AddLine(form, QStringLiteral("Postre"), QStringLiteral("1"), QStringLiteral("3.00"));
  // The receipt appears after the form has loaded, so only a check made while saving can notice
  // it.
  InsertReceipt(id, "AUTORIZADO");
  Save(form);
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{components::ErrorDialogText(QString::fromStdString(
                                      components::transaction::ClosedReceiptMessage("AUTORIZADO")))});
  // The added line must not reach the tables, and the list behind the form is not reloaded.
  EXPECT_EQ(Snapshot(id), before);
  EXPECT_EQ(reloads_, 0);
}

// A line that makes the total too large for its column is refused before the save; the stored
// sale stays as it was and the form comes back as edited, on its lines.
TEST_F(SaleEditDialogTest, ATotalBeyondTheMoneyColumnLeavesTheStoredSaleAsItWas) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  const std::string before = Snapshot(id);
  auto* form = OpenSaleEdit(id);
  ASSERT_NE(form, nullptr);
  // The line alone is 9000000 x 1000000 = 9000000000000, which still fits. Its 15 % tax of
  // 1350000000000 and the stored 38.50 lift the total over the maximum, so the refusal concerns
  // the whole sale and not the line.
  AddLine(form, QStringLiteral("Lote de maquinaria"), QStringLiteral("9000000"), QStringLiteral("1000000"));
  EXPECT_EQ(Footer(form)[5], QStringLiteral("$10350000000038.50"));
  Save(form);

  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral(
                                      "El total ($10350000000038.50) supera el máximo que se puede guardar "
                                      "($9999999999999.99)")});
  EXPECT_EQ(Snapshot(id), before);
  EXPECT_EQ(reloads_, 0);
  // Three lines are the two stored ones and the one just added.
  ExpectBackOnTheLines(form, QStringLiteral("editTransactionDialog"), 3);
  DismissRefusedForm(form);
}

TEST_F(SaleEditDialogTest, ChecksAndLoadFailures) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  const std::string before = Snapshot(id);
  auto* form = OpenSaleEdit(id);
  ASSERT_NE(form, nullptr);
  // Goes from the last line to the first, so the second call still finds its position.
  RemoveLine(form, 1);
  RemoveLine(form, 0);
  form->SaveButton()->click();
  testing::Settle();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Agregue al menos un ítem")});
  // The refused form has to be gone before the sale is opened again, or the lookup by name could
  // return the old one.
  DismissRefusedForm(form);

  presenter_->seen.clear();
  form = OpenSaleEdit(id);
  form->DateEntry()->SetText(QStringLiteral("hoy"));
  form->SaveButton()->click();
  testing::Settle();
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Fecha inválida")});
  EXPECT_EQ(Snapshot(id), before);
  DismissRefusedForm(form);

  presenter_->seen.clear();
  // No sale has this id, so the wait ends with the error and no form.
  EXPECT_EQ(OpenSaleEdit(id + 1000), nullptr);
  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("La transacción no existe")});
}

TEST_F(SaleEditDialogTest, TheRowsEditButtonOpensTheDialogOfItsKind) {
  LoginAs("dueno", "Admin");
  const auto sale = StoreSale();
  const auto expense = InsertTransaction(account_, InsertCategory("Arriendo", "Egreso"), "EGR-202601-0001",
                                         base::Date::Today().ToIso(), 300, "Arriendo local");
  ui_.openTransactionEdit(expense);
  // That nothing opens cannot be waited for as a condition, so the test gives the dialog a fixed
  // time to appear before it looks.
  testing::Settle(200);
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("editTransactionDialog")), nullptr);
  ui_.openTransactionEdit(sale);
  EXPECT_TRUE(WaitUntil([&] { return presenter_->OpenDialog(QStringLiteral("editTransactionDialog")) != nullptr; }));
  ui_.openTransactionEdit(sale + 1000);
  // Looks only at the latest error, since the sale's form from the step before is still open.
  EXPECT_EQ(presenter_->Errors().back(), QStringLiteral("La transacción no existe"));
}

TEST_F(SaleEditDialogTest, ClosingTheLoadOpensNothing) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  // Shown directly, because OpenSaleEdit would wait until the load is over and this test has to
  // act during it.
  components::transaction::NewEditTransactionDialog(ui_.mainWindow, loggers_.error, Services(), [] {}, id, account_,
                                                    *ui_.currentUser)
      ->Show();
  auto* loading = presenter_->OpenDialog(QStringLiteral("busyDialog"));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->windowTitle(), QStringLiteral("Cargando..."));
  // Closes the main window while the sale is still loading. The longer wait after it gives the
  // load time to finish, and its result must then open no form and report no error.
  ui_.mainWindow->close();
  testing::Settle(500);
  EXPECT_EQ(presenter_->OpenDialog(QStringLiteral("editTransactionDialog")), nullptr);
  EXPECT_TRUE(presenter_->Errors().empty());
}

TEST_F(SaleEditDialogTest, CashSaleShowsNoTerm) {
  LoginAs("dueno", "Admin");
  const auto id = StoreSale();
  // StoreSale writes code 20 with a term of 30, so the row is turned into a cash sale by SQL
  // before the form loads it.
  Run("UPDATE transactions SET payment_method_code = '01', payment_term = NULL WHERE id = " + S(id));
  auto* form = OpenSaleEdit(id);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->PaymentMethod()->currentText(), QStringLiteral("Efectivo (01)"));
  // Cash switches the term field off, and the null term shows as an empty text rather than as 0.
  EXPECT_FALSE(form->TermEntry()->isEnabled());
  EXPECT_TRUE(form->TermEntry()->text().isEmpty());
}

}  // namespace
}  // namespace sorlen::ui
