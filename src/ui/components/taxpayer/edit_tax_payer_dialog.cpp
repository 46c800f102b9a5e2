/*
 * Loads one customer into a two-tab dialog and sends its general data back to the service when the
 * save button is clicked. Show passes Content to OpenCustomerDialog as the builder of the dialog
 * body, Content fills the form and wires the button, and SaveGeneral checks, stores and closes.
 * They share existing_, which starts as the caller's copy, supplies the ID to read, and is
 * replaced by the customer as read before a save can use it. The callbacks take shared_from_this,
 * so a shared_ptr must own the object before Show is called.
 */
#include "ui/components/taxpayer/edit_tax_payer_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/components/bundled_icons.h"
#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"
#include "ui/components/taxpayer/address_manager.h"
#include "ui/components/taxpayer/customer_dialog.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::taxpayer {

EditTaxPayerDialog::EditTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                       std::function<void()> on_updated, domain::TaxPayer existing)
    : window_(window), service_(std::move(service)), on_updated_(std::move(on_updated)), existing_(std::move(existing)) {}

// Only the ID of existing_ is used to open the dialog. The callback holds a shared reference, so
// the caller may drop its own pointer right after this returns.
void EditTaxPayerDialog::Show() {
  EntryDialog* dialog = OpenCustomerDialog(window_, QStringLiteral("Editar Cliente"), service_, existing_.ID,
                                           [self = shared_from_this()](const domain::TaxPayer& read, QDialog* shown) {
                                             return self->Content(read, shown);
                                           });
  dialog->setObjectName(QStringLiteral("editTaxPayerDialog"));
  // Escape, the window's close button and "Cerrar" ask before dropping changed general data.
  dialog->AskBeforeDiscarding();
}

QWidget* EditTaxPayerDialog::Content(const domain::TaxPayer& tax_payer, QDialog* dialog) {
  // GeneralChange takes the ID and identification type from this copy, so it is refreshed before
  // the button exists.
  existing_ = tax_payer;
  auto* content = new QWidget(dialog);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* tabs = new QTabWidget(content);
  auto* general = new QWidget(tabs);
  auto* general_layout = new QVBoxLayout(general);
  TaxPayerForm form = NewTaxPayerForm(general);
  form.LoadData(tax_payer);
  // Shows the default address as read; addresses change in their own tab.
  form.AddrEntry->setEnabled(false);
  general_layout->addWidget(form.FormWidget);
  general_layout->addStretch(1);
  tabs->addTab(general, BundledIcon(QStringLiteral("account")), QStringLiteral("General"));
  // The address dialogs and messages open over this dialog, which stays open beneath them.
  tabs->addTab(NewAddressManager(dialog, service_, tax_payer)->UI(), BundledIcon(QStringLiteral("home")),
               QStringLiteral("Direcciones"));
  layout->addWidget(tabs, 1);

  auto* save = new QPushButton(QStringLiteral("Guardar Cambios Generales"), content);
  save->setObjectName(QStringLiteral("saveGeneral"));
  SetImportance(save, Importance::kHigh);
  // Enter in a field saves through this button, or does nothing while it is disabled.
  save->setDefault(true);
  // The form was filled before the connection below was made, so the starting state has to be set
  // by hand or the button would ignore it.
  save->setEnabled(form.FormWidget->IsValid());
  QObject::connect(form.FormWidget, &ValidatedForm::validityChanged, save, &QPushButton::setEnabled);
  const int margin = content->style()->pixelMetric(QStyle::PM_LayoutTopMargin);
  auto* save_row = new QVBoxLayout();
  save_row->setContentsMargins(margin, margin, margin, margin);
  save_row->addWidget(save);
  layout->addLayout(save_row);
  // The guarded pointer turns null if the dialog is destroyed. With content as the connection's
  // context, the click handler and its shared reference go away together with the tabs.
  QPointer<QDialog> shown = dialog;
  QObject::connect(save, &QPushButton::clicked, content,
                   [self = shared_from_this(), form, shown] { self->SaveGeneral(form, shown); });
  return content;
}

// Both failure paths return before accept, so the dialog stays open with the typed text and the
// user can correct it and try again.
void EditTaxPayerDialog::SaveGeneral(const TaxPayerForm& form, QDialog* dialog) {
  const domain::TaxPayer change = GeneralChange(existing_, form.Input());
  if (auto failure = EditFailure(change)) {
    ShowError(dialog, *failure);
    return;
  }
  const auto updated = service_->Update(base::Context::Background().WithTimeout(kTaxPayerTimeout), change);
  if (!updated) {
    ShowError(dialog, updated.error());
    return;
  }
  if (on_updated_) on_updated_();
  // Opened over the window, not over the dialog, because the dialog closes right after.
  ShowInformation(window_, QStringLiteral("Éxito"), QStringLiteral("Cliente actualizado correctamente"));
  // Saved: nothing left to discard, so it closes without asking.
  dialog->accept();
}

std::shared_ptr<EditTaxPayerDialog> NewEditTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                                          domain::TaxPayer existing, std::function<void()> on_updated) {
  // The constructor takes the callback before the customer, the reverse of this function's order.
  return std::make_shared<EditTaxPayerDialog>(window, std::move(service), std::move(on_updated), std::move(existing));
}

}  // namespace sorlen::ui::components::taxpayer
