#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <memory>
#include <string>

#include "ui/components/form_dialog.h"
#include "ui/components/latin_date_entry.h"
#include "ui/components/picker_dialog.h"
#include "ui/components/transaction/add_transaction_dialog.h"
#include "ui/components/transaction/edit_transaction_dialog.h"
#include "ui/desktop_fixture.h"

namespace sorlen::testing {

// A logged-in desktop with an account and an income category, and the steps a cashier takes
// in the sale dialogs.
class SaleDialogTest : public DesktopTest {
 protected:
  using SaleFormDialog = ui::components::transaction::SaleFormDialog;

  void SetUp() override {
    account_ = InsertAccount("Caja Principal");
    sales_ = InsertCategory("Ventas Restaurante", "Ingreso");
  }

  ui::components::transaction::SaleServices Services() {
    return {.transactions = ui_.services.TxService,
            .recurring = ui_.services.RecurService,
            .categories = ui_.services.CatService,
            .tax_payers = ui_.services.TaxService,
            .issuers = ui_.services.IssuerService,
            .sri = ui_.services.SriService};
  }

  // The active issuer of the business type, preset VAT code as given.
  void InsertIssuer(const std::string& business_type, int default_tax_rate = 4) {
    Run("INSERT INTO issuers (ruc, business_name, main_address, establishment_address, establishment_code, "
        "emission_point_code, signature_path, business_type, default_tax_rate, is_active, created_at, updated_at) "
        "VALUES ('1790012345001', 'Andina', 'Quito', 'Quito', '001', '001', '/cert.p12', '" + business_type + "', " +
        std::to_string(default_tax_rate) + ", true, now(), now())");
  }

  // Opens the sale entry as the "Venta" button does, for the logged-in user.
  SaleFormDialog* OpenSaleEntry() {
    reloads_ = 0;
    auto dialog = ui::components::transaction::NewAddTransactionDialog(
        ui_.mainWindow, loggers_.error, Services(), [this] { ++reloads_; }, account_, *ui_.currentUser,
        [this](std::int64_t id) { emitted_ = id; });
    dialog->Show();
    return presenter_->OpenDialog<SaleFormDialog>(QStringLiteral("addTransactionDialog"));
  }

  SaleFormDialog* OpenSaleEdit(std::int64_t id) {
    reloads_ = 0;
    ui::components::transaction::NewEditTransactionDialog(ui_.mainWindow, loggers_.error, Services(),
                                                          [this] { ++reloads_; }, id, account_, *ui_.currentUser)
        ->Show();
    SaleFormDialog* form = nullptr;
    WaitUntil([&] {
      form = presenter_->OpenDialog<SaleFormDialog>(QStringLiteral("editTransactionDialog"));
      return form != nullptr || !presenter_->Errors().empty();
    });
    return form;
  }

  // A refusal brings the same form back; the person then leaves it.
  void DismissRefusedForm(SaleFormDialog* form) {
    QDialog* back = presenter_->OpenDialog(QStringLiteral("editTransactionDialog"));
    EXPECT_EQ(back, form) << "a refusal brings the same form back";
    if (back != nullptr) back->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The form is back after a refusal of its amounts: on the "Detalle" tab with the focus in the
  // line list, every line kept.
  void ExpectBackOnTheLines(SaleFormDialog* form, const QString& name, std::size_t lines) {
    EXPECT_EQ(presenter_->OpenDialog(name), form) << "a refusal brings the same form back";
    EXPECT_EQ(form->Items()->Items().size(), lines);
    EXPECT_EQ(form->Tabs()->currentIndex(), 1);
    EXPECT_TRUE(WaitUntil([&] { return form->Items()->isAncestorOf(form->focusWidget()); }))
        << (form->focusWidget() != nullptr ? form->focusWidget()->objectName().toStdString() : "no focus");
  }

  // Enters one line through "Agregar Ítem"; an empty VAT option keeps the preset one.
  void AddLine(SaleFormDialog* form, const QString& description, const QString& quantity, const QString& price,
               const QString& discount = QStringLiteral("0.00"), const QString& vat = {}) {
    form->Items()->AddButton()->click();
    auto* line = presenter_->OpenDialog<ui::components::FormDialog>(QStringLiteral("itemDialog"));
    ASSERT_NE(line, nullptr);
    line->findChild<QLineEdit*>(QStringLiteral("itemDescription"))->setText(description);
    line->findChild<QLineEdit*>(QStringLiteral("itemQuantity"))->setText(quantity);
    line->findChild<QLineEdit*>(QStringLiteral("itemPrice"))->setText(price);
    line->findChild<QLineEdit*>(QStringLiteral("itemDiscount"))->setText(discount);
    if (!vat.isEmpty()) {
      auto* tax = line->findChild<QComboBox*>(QStringLiteral("itemTax"));
      if (!tax->isEnabled()) line->findChild<QCheckBox*>(QStringLiteral("itemManualTax"))->setChecked(true);
      tax->setCurrentText(vat);
    }
    line->ConfirmButton()->click();
  }

  // Picks a row of an open picker by its first or second column.
  void PickRow(const QString& picker_name, const QString& text) {
    ui::components::PickerDialog* picker = nullptr;
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] {
      picker = presenter_->OpenDialog<ui::components::PickerDialog>(picker_name);
      if (picker == nullptr) return false;
      for (int r = 0; r < picker->Rows()->rowCount(); ++r) {
        if (picker->Rows()->item(r, 0)->text() == text || picker->Rows()->item(r, 1)->text() == text) row = r;
      }
      return row >= 0;
    })) << text.toStdString();
    qobject_cast<QPushButton*>(picker->Rows()->cellWidget(row, 2))->click();
  }

  void ChooseCategory(SaleFormDialog* form, const QString& name) {
    form->CategoryButton()->click();
    PickRow(QStringLiteral("categorySearchDialog"), name);
  }

  void ChooseCustomer(SaleFormDialog* form, const QString& name) {
    form->CustomerButton()->click();
    PickRow(QStringLiteral("customerSearchDialog"), name);
  }

  QStringList Footer(SaleFormDialog* form) {
    QStringList values;
    for (int row = 0; row < 6; ++row) values << form->TotalValue(row)->text();
    return values;
  }

  // Presses "Guardar" and waits for the save's outcome on the UI thread.
  void Save(SaleFormDialog* form) {
    const auto seen = presenter_->seen.size();
    form->SaveButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return presenter_->seen.size() > seen; }));
    Settle();
  }

  std::int64_t CustomerId(const std::string& identification) {
    return Id("SELECT id FROM tax_payers WHERE identification = '" + identification + "'");
  }

  std::int64_t account_ = 0;
  std::int64_t sales_ = 0;
  int reloads_ = 0;
  std::optional<std::int64_t> emitted_;
};

}  // namespace sorlen::testing
