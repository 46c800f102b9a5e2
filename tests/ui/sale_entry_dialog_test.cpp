// The sale entry dialog over the real database: what the cashier sees and what is stored.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

#include "support/screenshots.h"
#include "ui/app_theme.h"
#include "ui/components/transaction/reimbursement_dialog.h"
#include "ui/sale_dialog_fixture.h"
#include "ui/theme_screens.h"

namespace sorlen::ui {
namespace {

using testing::RecordingPresenter;
using testing::WaitUntil;

// Drives the sale entry form as a cashier would and checks both the screen and the rows it leaves
// in the database. A test logs a user in, opens the form, adds lines, picks a category and saves;
// the fixture's presenter records every prompt and supplies the queued answers. Results are then
// read back with SQL, so a wrong figure shows up whether it arose in the footer or on the way to
// storage. Issuer settings decide which fields appear and which VAT code is preset, so tests
// insert the issuer before opening the form. A derived fixture reuses these helpers to save
// pictures of the form's tabs and dialogs.
class SaleEntryDialogTest : public testing::SaleDialogTest {
 protected:
  // The highest id is the new sale only if the save went through. After a refused save it would
  // point at an older row, so the refusal tests compare row counts instead.
  std::int64_t LastSale() { return Id("SELECT max(id) FROM transactions"); }
  // The column name is pasted into the query, so it must be a real column of transactions. Values
  // come back as text, which makes the expectations check the decimals too, and a database NULL
  // reads as "NULL".
  std::string Column(std::int64_t id, const std::string& column) {
    return Scalar("SELECT " + column + " FROM transactions WHERE id = " + S(id));
  }

  // Fills the reimbursement dialog and confirms it. The two bases are the only amounts given; the
  // tax and total of the document are left to the dialog. The assertion on a missing dialog
  // returns from this helper alone, so the calling test carries on and fails at its own later
  // checks.
  void AddReimbursement(SaleFormDialog* form, const QString& base0, const QString& base15) {
    form->ReimbursementButton()->click();
    auto* dialog = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("reimbursementDialog"));
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementId"))->setText(QStringLiteral("1790011223001"));
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementEstablishment"))->setText(QStringLiteral("001"));
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementEmissionPoint"))->setText(QStringLiteral("002"));
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementSequential"))->setText(QStringLiteral("000004512"));
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementAuthorization"))
        ->setText(QStringLiteral("0101202601179001122300120020000045121234567813"));
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementBase0"))->setText(base0);
    dialog->findChild<QLineEdit*>(QStringLiteral("reimbursementBase15"))->setText(base15);
    dialog->ConfirmButton()->click();
  }
};

TEST_F(SaleEntryDialogTest, ThePartsExampleIsShownAndStoredToTheCent) {
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Crear Transacción"));
  EXPECT_EQ(form->CustomerLabel()->text(), QStringLiteral("Consumidor Final"));
  EXPECT_EQ(form->CategoryLabel()->text(), QStringLiteral("Ninguna seleccionada"));
  EXPECT_EQ(form->AttachmentLabel()->text(), QStringLiteral("Ninguno"));
  // Today is read here and again after the save, so a run that crosses midnight between the form
  // opening and these checks would fail.
  EXPECT_EQ(form->DateEntry()->Date(), base::Date::Today());
  EXPECT_EQ(form->PaymentMethod()->currentText(), QStringLiteral("Efectivo (01)"));
  // The starting payment method is cash, which has no term, so both the term and its unit are
  // locked. The unit keeps its text while locked and is still stored with the sale, whereas the
  // term is stored as NULL.
  EXPECT_FALSE(form->TermEntry()->isEnabled());
  EXPECT_FALSE(form->UnitSelect()->isEnabled());
  EXPECT_EQ(form->UnitSelect()->currentText(), QStringLiteral("dias"));

  AddLine(form, QStringLiteral("Almuerzo ejecutivo"), QStringLiteral("2"), QStringLiteral("10.00"));
  AddLine(form, QStringLiteral("Jugo natural"), QStringLiteral("1"), QStringLiteral("5.00"), QStringLiteral("1.00"),
          QStringLiteral("IVA 0%"));
  // The footer reads: base at 15%, base at 0%, discount, net subtotal, VAT, total. Here 2 x 10.00
  // gives 20.00 at 15%, and 5.00 less the 1.00 discount gives 4.00 at 0%. The net is 24.00, the
  // VAT is 15% of 20.00 = 3.00, and the total is 27.00. Other tests pick single cells by these
  // positions, 3 for the net and 5 for the total.
  EXPECT_EQ(Footer(form), (QStringList{"$20.00", "$4.00", "$1.00", "$24.00", "$3.00", "$27.00"}));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  EXPECT_EQ(form->CategoryLabel()->text(), QStringLiteral("Ventas Restaurante"));

  // The answer has to be queued before saving, because the question about the invoice is asked as
  // part of the save. False stands for the second button, "Cerrar".
  presenter_->answers.push_back(false);
  Save(form);
  ASSERT_TRUE(presenter_->Errors().empty()) << presenter_->Errors().front().toStdString();
  // This is a reference into the presenter's list, so it is read before anything else can be
  // prompted or the list cleared.
  const auto& asked = presenter_->seen.back();
  EXPECT_EQ(asked.kind, RecordingPresenter::Kind::kConfirmation);
  EXPECT_EQ(asked.title, QStringLiteral("Transacción Creada"));
  EXPECT_EQ(asked.default_answer, QStringLiteral("Emitir Factura Ahora")) << "the next step, nothing lost";
  EXPECT_EQ(asked.text, QStringLiteral("La venta se registró exitosamente.\n¿Desea emitir la factura electrónica al "
                                       "SRI en este momento?"));
  EXPECT_EQ(presenter_->choice_buttons.back(),
            std::make_pair(QStringLiteral("Emitir Factura Ahora"), QStringLiteral("Cerrar")));
  EXPECT_EQ(reloads_, 1);
  EXPECT_FALSE(emitted_.has_value()) << "\"Cerrar\" opens no voucher";

  const auto id = LastSale();
  EXPECT_EQ(Column(id, "amount"), "27.00");
  EXPECT_EQ(Column(id, "subtotal_15"), "20.00");
  EXPECT_EQ(Column(id, "subtotal_0"), "4.00");
  EXPECT_EQ(Column(id, "tax_amount"), "3.00");
  EXPECT_EQ(Column(id, "tip_amount"), "0.00");
  EXPECT_EQ(Column(id, "description"), "Almuerzo ejecutivo, Jugo natural");
  EXPECT_EQ(Column(id, "category_id"), S(sales_));
  EXPECT_EQ(Column(id, "account_id"), S(account_));
  EXPECT_EQ(Column(id, "transaction_date"), base::Date::Today().ToIso());
  EXPECT_EQ(Column(id, "payment_method_code"), "01");
  EXPECT_EQ(Column(id, "payment_term"), "NULL") << "a cash sale has no term";
  EXPECT_EQ(Column(id, "payment_time_unit"), "dias");
  // No customer was chosen, yet the sale is linked to the tax payer row with this identification
  // and not left empty. The case where that row does not exist is covered by the customer test.
  EXPECT_EQ(Column(id, "tax_payer_id"), S(CustomerId("9999999999999"))) << "the final consumer";
  EXPECT_EQ(Column(id, "transaction_number").substr(0, 4), "ING-");
  // Ordering by id inside the aggregate fixes the sequence of the lines, which SQL otherwise
  // leaves open. The last field holds the VAT code, not the percentage: 4 for the 15% line and 0
  // for the 0% line. Joining with || yields NULL if one part is NULL, and string_agg skips such a
  // row, so a line with an empty column would vanish from the result and fail the comparison.
  EXPECT_EQ(Scalar("SELECT string_agg(product_code || '|' || description || '|' || quantity || '|' || unit_price || "
                   "'|' || discount || '|' || subtotal || '|' || tax_rate, ';' ORDER BY id) FROM transaction_items "
                   "WHERE transaction_id = " + S(id)),
            "GEN|Almuerzo ejecutivo|2.000000|10.000000|0.00|20.00|4;GEN|Jugo natural|1.000000|5.000000|1.00|4.00|0");
}

TEST_F(SaleEntryDialogTest, EmitInvoiceNowOpensTheVoucherOfTheNewSale) {
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Menú del día"), QStringLiteral("1"), QStringLiteral("4.50"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  presenter_->answers.push_back(true);
  Save(form);
  // A fatal check, since the next line reads the optional's value and may do so only when there is
  // one.
  ASSERT_TRUE(emitted_.has_value());
  EXPECT_EQ(*emitted_, LastSale());
  EXPECT_EQ(reloads_, 1);
}

TEST_F(SaleEntryDialogTest, RestaurantTipAndATipThatIsNoNumber) {
  InsertIssuer("Restaurante");
  LoginAs("dueno", "Admin");
  struct Case {
    const char* tip;
    const char* footer_total;
    const char* stored_tip;
    const char* stored_amount;
  };
  // Text that is not a number counts as no tip, and the sale still saves. With the 10.00 line and
  // 1.50 VAT, a tip of 2.50 gives 14.00, while the others stay at 11.50. "2,50" shows that a
  // decimal comma is not read as 2.50 or cut to 2, and "inf" that a word some number parsers
  // accept is not taken as an amount.
  for (const Case& c : {Case{"2.50", "$14.00", "2.50", "14.00"}, Case{"dos dólares", "$11.50", "0.00", "11.50"},
                        Case{"2,50", "$11.50", "0.00", "11.50"}, Case{"inf", "$11.50", "0.00", "11.50"}}) {
    SCOPED_TRACE(c.tip);
    auto* form = OpenSaleEntry();
    // The tip field sits on the third tab. isVisibleTo asks whether the field would show if the
    // form were shown, so the form need not be on screen, but the page holding the field must be
    // the current one because a tab widget hides the others.
    form->Tabs()->setCurrentIndex(2);
    testing::Settle();
    ASSERT_TRUE(form->TipEntry()->isVisibleTo(form));
    EXPECT_FALSE(form->PlateEntry()->isVisibleTo(form));
    AddLine(form, QStringLiteral("Parrillada"), QStringLiteral("1"), QStringLiteral("10.00"));
    form->TipEntry()->setText(QString::fromUtf8(c.tip));
    EXPECT_EQ(form->TotalValue(5)->text(), QString::fromUtf8(c.footer_total));
    ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
    Save(form);
    const auto id = LastSale();
    EXPECT_EQ(Column(id, "tip_amount"), c.stored_tip);
    EXPECT_EQ(Column(id, "amount"), c.stored_amount);
  }
}

TEST_F(SaleEntryDialogTest, ATipTheAmountColumnCannotHoldIsRefusedNotStoredAsZero) {
  InsertIssuer("Restaurante");
  LoginAs("dueno", "Admin");
  const std::string before = Scalar("SELECT count(*) FROM transactions");
  // Both are written as numbers, unlike "dos dólares" in the previous test, so treating them as
  // zero would silently lose a tip. 1e309 is beyond the range of a double, while 1e20 fits a
  // double but is far above the largest amount that can be stored, 9999999999999.99.
  for (const char* tip : {"1e309", "1e20"}) {
    SCOPED_TRACE(tip);
    // Errors() is compared as a whole list below, so the refusal from the previous round must be
    // gone first.
    presenter_->seen.clear();
    auto* form = OpenSaleEntry();
    AddLine(form, QStringLiteral("Parrillada"), QStringLiteral("1"), QStringLiteral("10.00"));
    form->TipEntry()->setText(QString::fromUtf8(tip));
    ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
    Save(form);
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral("Propina: el campo debe ser un número decimal válido")});
    QDialog* back = presenter_->OpenDialog(QStringLiteral("addTransactionDialog"));
    EXPECT_EQ(back, form) << "a refusal brings the same form back";
    // The expectation above does not stop the test, hence the null check. The form is dismissed
    // because the next round opens another one under the same object name.
    if (back != nullptr) back->reject();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), before);
}

// Each line fits its column, yet the sale's total does not: refused before saving, naming the
// total and the limit, and the person finds the form as typed, on its lines.
TEST_F(SaleEntryDialogTest, ATotalBeyondTheMoneyColumnIsRefusedAndTheFormKeepsItsLines) {
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Lote de maquinaria"), QStringLiteral("9000000"), QStringLiteral("1000000"));
  AddLine(form, QStringLiteral("Flete"), QStringLiteral("1"), QStringLiteral("10.00"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  const QStringList footer = Footer(form);
  // The first line is 9000000 x 1000000 = 9000000000000, under the limit of 9999999999999.99 by
  // itself. Its 15% VAT adds 1350000000000, and the second line adds 10.00 + 1.50, which brings
  // the total to 10350000000011.50. Only the sum with VAT crosses the limit, so a check on single
  // lines would let it through.
  EXPECT_EQ(footer[5], QStringLiteral("$10350000000011.50"));
  form->Tabs()->setCurrentIndex(2);  // saved from another tab
  Save(form);

  EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QStringLiteral(
                                      "El total ($10350000000011.50) supera el máximo que se puede guardar "
                                      "($9999999999999.99)")});
  // The save started on the third tab, so this also proves that the refusal takes the person back
  // to the lines, with both still there.
  ExpectBackOnTheLines(form, QStringLiteral("addTransactionDialog"), 2);
  EXPECT_EQ(Footer(form), footer);
  EXPECT_EQ(form->CategoryLabel()->text(), QStringLiteral("Ventas Restaurante"));
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
  EXPECT_EQ(reloads_, 0);

  // Without the line that does not fit, the same form saves.
  form->Items()->RemoveItem(0);
  presenter_->seen.clear();
  Save(form);
  ASSERT_TRUE(presenter_->Errors().empty()) << presenter_->Errors().front().toStdString();
  // What remains is the 10.00 line plus 1.50 VAT, which shows that the refused attempt left
  // nothing behind in the totals.
  EXPECT_EQ(Column(LastSale(), "amount"), "11.50");
}

TEST_F(SaleEntryDialogTest, IntermediaryReimbursementRaisesTheTotal) {
  InsertIssuer("Intermediario");
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  form->Tabs()->setCurrentIndex(1);
  testing::Settle();
  ASSERT_TRUE(form->ReimbursementButton()->isVisibleTo(form));
  EXPECT_EQ(form->ReimbursementLabel()->text(), QStringLiteral("No hay reembolsos agregados"));
  AddLine(form, QStringLiteral("Gestión de importación"), QStringLiteral("1"), QStringLiteral("40.00"));
  const QStringList before = Footer(form);
  AddReimbursement(form, QStringLiteral("0.00"), QStringLiteral("10.00"));
  EXPECT_EQ(form->ReimbursementLabel()->text(), QStringLiteral("1 Reembolsos Agregados"));
  const QStringList after = Footer(form);
  // The net subtotal covers the sale's own lines, 40.00, and stays put when a document is added.
  // The total does move: 40.00 + 6.00 VAT = 46.00, then the document's 10.00 + 1.50 raises it to
  // 57.50.
  EXPECT_EQ(after[3], before[3]) << "Subtotal Neto leaves the documents out";
  EXPECT_EQ(before[5], QStringLiteral("$46.00"));
  EXPECT_EQ(after[5], QStringLiteral("$57.50"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  Save(form);

  const auto id = LastSale();
  EXPECT_EQ(Column(id, "amount"), "57.50");
  // The base and tax of the documents have their own columns, so the part of the 57.50 that
  // belongs to them, 11.50, can still be told apart from the sale itself.
  EXPECT_EQ(Column(id, "total_reimbursement_base"), "10.00");
  EXPECT_EQ(Column(id, "total_reimbursement_tax"), "1.50");
  // The codes 04 and 02 are not entered by AddReimbursement; the row gets them without the
  // cashier's help. The document number is stored in its three parts, with leading zeros kept, and
  // joined by dashes only in this query.
  EXPECT_EQ(Scalar("SELECT provider_id_type || '|' || provider_id_number || '|' || provider_type || '|' || "
                   "doc_estab || '-' || doc_pto_emi || '-' || doc_secuencial || '|' || tax_base_0 || '|' || "
                   "tax_base_15 || '|' || tax_amount || '|' || total FROM reimbursements WHERE transaction_id = " +
                   S(id)),
            "04|1790011223001|02|001-002-000004512|0.00|10.00|1.50|11.50");
}

TEST_F(SaleEntryDialogTest, CodesTenEightAndFiveCountAtZeroPercent) {
  InsertIssuer("General", -1);
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Servicio A"), QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("0"),
          QStringLiteral("IVA 13%"));
  AddLine(form, QStringLiteral("Servicio B"), QStringLiteral("1"), QStringLiteral("20.00"), QStringLiteral("0"),
          QStringLiteral("IVA 8%"));
  AddLine(form, QStringLiteral("Servicio C"), QStringLiteral("1"), QStringLiteral("30.00"), QStringLiteral("0"),
          QStringLiteral("IVA 5%"));
  // The three lines add up to 60.00 in the 0% base and bear no VAT, whatever percentage their
  // labels show. The stored lines still keep their own codes 10, 8 and 5, so the choice is not
  // rewritten to 0.
  EXPECT_EQ(Footer(form), (QStringList{"$0.00", "$60.00", "$0.00", "$60.00", "$0.00", "$60.00"}));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  Save(form);
  const auto id = LastSale();
  EXPECT_EQ(Column(id, "subtotal_0"), "60.00");
  EXPECT_EQ(Column(id, "tax_amount"), "0.00");
  EXPECT_EQ(Column(id, "amount"), "60.00");
  EXPECT_EQ(Scalar("SELECT string_agg(tax_rate::text, ',' ORDER BY id) FROM transaction_items WHERE transaction_id = " +
                   S(id)),
            "10,8,5");
}

TEST_F(SaleEntryDialogTest, ChecksInTheirOrderOneErrorEach) {
  LoginAs("dueno", "Admin");
  struct Case {
    bool line;
    bool date;
    bool category;
    const char* error;
  };
  // Each row gets one step further than the one before. The first breaks all three rules and must
  // still report the missing line alone, which pins down both the order of the checks and that
  // they stop at the first failure.
  for (const Case& c : {Case{false, false, false, "Debe agregar al menos un ítem"},
                        Case{true, false, false, "Formato de fecha inválido"},
                        Case{true, true, false, "Por favor, seleccione una categoría"}}) {
    SCOPED_TRACE(c.error);
    presenter_->seen.clear();
    auto* form = OpenSaleEntry();
    if (c.line) AddLine(form, QStringLiteral("Postre"), QStringLiteral("1"), QStringLiteral("3.00"));
    // This date is well formed but does not exist, so checking the pattern of digits would not be
    // enough to refuse it.
    if (!c.date) form->DateEntry()->SetText(QStringLiteral("31/02/2026"));
    if (c.category) ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
    form->SaveButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !presenter_->Errors().empty(); }));
    EXPECT_EQ(presenter_->Errors(), std::vector<QString>{QString::fromUtf8(c.error)});
    QDialog* back = presenter_->OpenDialog(QStringLiteral("addTransactionDialog"));
    EXPECT_EQ(back, form) << "a refusal brings the same form back";
    if (back != nullptr) back->reject();
    EXPECT_EQ(reloads_, 0);
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
}

TEST_F(SaleEntryDialogTest, ChosenCustomerFinalConsumerOrNone) {
  LoginAs("dueno", "Admin");
  Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) VALUES "
      "('1712345678', '05', 'María Guamán', 'maria@correo.ec', now(), now())");
  auto* form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Café"), QStringLiteral("1"), QStringLiteral("2.00"));
  ChooseCustomer(form, QStringLiteral("María Guamán"));
  EXPECT_EQ(form->CustomerLabel()->text(), QStringLiteral("María Guamán"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  Save(form);
  EXPECT_EQ(Column(LastSale(), "tax_payer_id"), S(CustomerId("1712345678")));

  // The sale saved above belongs to the other customer, so no sale refers to the row removed here.
  Run("DELETE FROM tax_payers WHERE identification = '9999999999999'");
  form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Café"), QStringLiteral("1"), QStringLiteral("2.00"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  Save(form);
  ASSERT_TRUE(presenter_->Errors().empty());
  EXPECT_EQ(Column(LastSale(), "tax_payer_id"), "NULL") << "no final consumer: no customer";
}

TEST_F(SaleEntryDialogTest, ServiceRefusalsBehindTheirSentence) {
  LoginAs("caja1", "Cajero");
  // The category turned into an expense after it was chosen: a cashier may not enter expenses.
  auto* form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Almuerzo"), QStringLiteral("1"), QStringLiteral("5.00"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  // The form goes on holding the category it was given as income. The refusal therefore has to
  // come from a check made at saving time against the current row, not from the list the cashier
  // picked from.
  Run("UPDATE categories SET type = 'Egreso' WHERE id = " + S(sales_));
  Save(form);
  EXPECT_EQ(presenter_->Errors().back(),
            QStringLiteral("Error al crear la Transacción: el usuario no tiene permiso para registrar gastos"));
  // The type is put back so that the second half fails for its own reason, the sale of 0.00, and
  // not for the category again.
  Run("UPDATE categories SET type = 'Ingreso' WHERE id = " + S(sales_));

  form = OpenSaleEntry();
  AddLine(form, QStringLiteral("Cortesía"), QStringLiteral("1"), QStringLiteral("0.00"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  Save(form);
  // Just the opening sentence is checked, so the wording of the reason that follows it may change
  // without breaking this test.
  EXPECT_TRUE(presenter_->Errors().back().startsWith(QStringLiteral("Error al crear la Transacción: ")));
  EXPECT_EQ(Scalar("SELECT count(*) FROM transactions"), "0");
  EXPECT_EQ(reloads_, 0);
}

TEST_F(SaleEntryDialogTest, TheVentaButtonOpensTheEntryForTheSelectedAccount) {
  LoginAs("dueno", "Admin");
  auto items = ui_.navList->findItems(QStringLiteral("Transacciones"), Qt::MatchExactly);
  ui_.navList->setCurrentItem(items[0]);
  // Selecting the page does not set the account at once. The button must wait for it, as the sale
  // is entered for whichever account is selected.
  ASSERT_TRUE(WaitUntil([&] { return ui_.selectedAccountID == account_; }));
  ui_.mainWindow->findChild<QPushButton*>(QStringLiteral("saleButton"))->click();
  auto* form = presenter_->OpenDialog<SaleFormDialog>(QStringLiteral("addTransactionDialog"));
  ASSERT_NE(form, nullptr);
  AddLine(form, QStringLiteral("Seco de pollo"), QStringLiteral("1"), QStringLiteral("6.00"));
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  presenter_->answers.push_back(false);
  Save(form);
  // Nothing but the window's own list is looked at: the new sale has to reach it without the test
  // asking for a refresh.
  ASSERT_TRUE(WaitUntil([&] { return ui_.transactionList->model()->rowCount() == 1; }));
}

TEST_F(SaleEntryDialogTest, LineDialogPresetsTheIssuersVatCode) {
  struct Case {
    int default_tax_rate;
    const char* preset;
    bool locked;
  };
  // A default of 10 or 0 presets that code and locks the list, with a box to override it. -1 means
  // no default: the list starts at "IVA 15%", is open from the start, and the box is not created
  // at all.
  for (const Case& c : {Case{10, "IVA 13%", true}, Case{0, "IVA 0%", true}, Case{-1, "IVA 15%", false}}) {
    SCOPED_TRACE(c.default_tax_rate);
    Run("DELETE FROM issuers");
    InsertIssuer("General", c.default_tax_rate);
    // The login happens in the first round only. Later rounds swap the issuer under the same
    // session, so each form must use the issuer as it stands when opened, not one remembered from
    // login.
    if (!ui_.currentUser) LoginAs("dueno", "Admin");
    auto* form = OpenSaleEntry();
    form->Items()->AddButton()->click();
    auto* line = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("itemDialog"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->windowTitle(), QStringLiteral("Nuevo Ítem"));
    auto* tax = line->findChild<QComboBox*>(QStringLiteral("itemTax"));
    auto* manual = line->findChild<QCheckBox*>(QStringLiteral("itemManualTax"));
    EXPECT_EQ(tax->currentText(), QString::fromUtf8(c.preset));
    EXPECT_EQ(tax->isEnabled(), !c.locked);
    EXPECT_EQ(manual != nullptr, c.default_tax_rate != -1);
    EXPECT_EQ(line->findChild<QLineEdit*>(QStringLiteral("itemQuantity"))->text(), QStringLiteral("1"));
    EXPECT_EQ(line->findChild<QLineEdit*>(QStringLiteral("itemDiscount"))->text(), QStringLiteral("0.00"));
    if (manual != nullptr) {
      manual->setChecked(true);
      EXPECT_TRUE(tax->isEnabled());
      // A code other than the preset is chosen so that clearing the box has something to undo. It
      // must lock the list again and also bring the preset back, or the line would keep an
      // override that no longer shows as one.
      tax->setCurrentText(QStringLiteral("Exento (7)"));
      manual->setChecked(false);
      EXPECT_FALSE(tax->isEnabled());
      EXPECT_EQ(tax->currentText(), QString::fromUtf8(c.preset));
    }
    line->CancelButton()->click();
    form->CancelButton()->click();
    testing::Settle();
  }
}

TEST_F(SaleEntryDialogTest, LineListRemovesByPositionAndTheFooterFollows) {
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  // With 1.00, 2.00 and 4.00 each set of lines has a different sum, so the subtotal alone tells
  // which were kept: 7.00 for all three, 5.00 once the middle one is gone.
  AddLine(form, QStringLiteral("Uno"), QStringLiteral("1"), QStringLiteral("1.00"));
  AddLine(form, QStringLiteral("Dos"), QStringLiteral("1"), QStringLiteral("2.00"));
  AddLine(form, QStringLiteral("Tres"), QStringLiteral("1"), QStringLiteral("4.00"));
  AddLine(form, QStringLiteral("Mal"), QStringLiteral("1,5"), QStringLiteral("4.00"));
  EXPECT_EQ(presenter_->Errors().back(), QStringLiteral("Cantidad: el campo debe ser un número decimal válido"));
  ASSERT_EQ(form->Items()->Items().size(), 3u) << "a refused line is not added";
  EXPECT_EQ(form->TotalValue(3)->text(), QStringLiteral("$7.00"));
  // findChildren returns every button of that name still under the list, so pending interface work
  // is let through before they are counted.
  testing::Settle();
  auto buttons = form->Items()->findChildren<QPushButton*>(QStringLiteral("removeItemButton"));
  ASSERT_EQ(buttons.size(), 3);
  buttons[1]->click();
  ASSERT_EQ(form->Items()->Items().size(), 2u);
  EXPECT_EQ(form->Items()->Items()[0].Description, "Uno");
  EXPECT_EQ(form->Items()->Items()[1].Description, "Tres");
  EXPECT_EQ(form->TotalValue(3)->text(), QStringLiteral("$5.00"));
}

// Reuses the sale helpers to take pictures of the form. The theme belongs to the application,
// which outlives a single test, so the destructor puts the dark one back. It runs after a failed
// assertion too, which a last line in the test body would not.
class SaleScreensTest : public SaleEntryDialogTest {
 protected:
  ~SaleScreensTest() override { ApplyTheme(*qApp, NewAppTheme(kDarkVariant)); }

  // The names must stay in the order of the form's tabs, because a picture is named by index
  // alone. A failed picture does not stop the others.
  void SaveTabs(SaleFormDialog* form, const QString& name) {
    const char* tabs[] = {"general", "detalle", "facturacion"};
    for (int tab = 0; tab < 3; ++tab) {
      form->Tabs()->setCurrentIndex(tab);
      testing::Settle();
      EXPECT_TRUE(testing::SaveScreen(form, name + QStringLiteral("_") + QString::fromLatin1(tabs[tab])));
    }
  }
};

TEST_F(SaleScreensTest, RestaurantSaleWithTip) {
  InsertIssuer("Restaurante");
  Run("INSERT INTO tax_payers (identification, identification_type, name, email, created_at, updated_at) VALUES "
      "('1712345678', '05', 'María Fernanda Guamán Quishpe', 'maria@correo.ec', now(), now())");
  LoginAs("dueno", "Admin");
  for (int variant : {kDarkVariant, kLightVariant}) {
    // The theme is applied before the form is opened, so the whole form is built under it, and the
    // form is cancelled before the next theme comes.
    ApplyTheme(*qApp, NewAppTheme(variant));
    const QString theme = variant == kDarkVariant ? QStringLiteral("dark") : QStringLiteral("light");
    auto* form = OpenSaleEntry();
    ChooseCustomer(form, QStringLiteral("María Fernanda Guamán Quishpe"));
    ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
    AddLine(form, QStringLiteral("Almuerzo ejecutivo con sopa de quinua y jugo natural"), QStringLiteral("2"),
            QStringLiteral("10.00"));
    AddLine(form, QStringLiteral("Agua sin gas 500 ml"), QStringLiteral("3"), QStringLiteral("0.80"),
            QStringLiteral("0.00"), QStringLiteral("IVA 0%"));
    AddLine(form, QStringLiteral("Postre del día"), QStringLiteral("1"), QStringLiteral("5.00"),
            QStringLiteral("1.00"));
    form->SelectPaymentMethod(1);
    form->GuideEntry()->setText(QStringLiteral("001-001-000000123"));
    // With the tip the pictures should show a total of 32.50: lines of 20.00, 2.40 and 4.00 make
    // 26.40, VAT on the 24.00 at 15% is 3.60, and the tip adds 2.50.
    form->TipEntry()->setText(QStringLiteral("2.50"));
    form->show();
    SaveTabs(form, QStringLiteral("sale_restaurant_") + theme);
    form->CancelButton()->click();
    testing::Settle();
  }
}

TEST_F(SaleScreensTest, IntermediarySaleWithReimbursement) {
  InsertIssuer("Intermediario");
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  ChooseCategory(form, QStringLiteral("Ventas Restaurante"));
  AddLine(form, QStringLiteral("Gestión aduanera de importación"), QStringLiteral("1"), QStringLiteral("40.00"));
  AddReimbursement(form, QStringLiteral("0.00"), QStringLiteral("10.00"));
  form->show();
  SaveTabs(form, QStringLiteral("sale_intermediary"));
  form->CancelButton()->click();
}

TEST_F(SaleScreensTest, LineAndReimbursementDialogs) {
  InsertIssuer("Intermediario", 10);
  LoginAs("dueno", "Admin");
  auto* form = OpenSaleEntry();
  form->Items()->AddButton()->click();
  auto* line = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("itemDialog"));
  ASSERT_NE(line, nullptr);
  auto* tax = line->findChild<QComboBox*>(QStringLiteral("itemTax"));
  // Confirms the locked preset of code 10 before the picture is taken, so that the image is known
  // to show that state.
  EXPECT_EQ(tax->currentText(), QStringLiteral("IVA 13%"));
  EXPECT_FALSE(tax->isEnabled());
  line->findChild<QLineEdit*>(QStringLiteral("itemCode"))->setText(QStringLiteral("SRV-001"));
  line->findChild<QLineEdit*>(QStringLiteral("itemDescription"))->setText(QStringLiteral("Transporte de carga"));
  line->findChild<QLineEdit*>(QStringLiteral("itemPrice"))->setText(QStringLiteral("120.00"));
  testing::Settle();
  EXPECT_TRUE(testing::SaveScreenInBothThemes(line, QStringLiteral("sale_line_dialog")));
  line->CancelButton()->click();
  // The line dialog is cancelled first, so its SRV-001 line never reaches the form, and the
  // reimbursement dialog is then pictured with its fields untouched.
  form->ReimbursementButton()->click();
  auto* document = presenter_->OpenDialog<components::FormDialog>(QStringLiteral("reimbursementDialog"));
  ASSERT_NE(document, nullptr);
  testing::Settle();
  EXPECT_TRUE(testing::SaveScreen(document, QStringLiteral("sale_reimbursement_dialog")));
  document->CancelButton()->click();
}

}  // namespace
}  // namespace sorlen::ui
