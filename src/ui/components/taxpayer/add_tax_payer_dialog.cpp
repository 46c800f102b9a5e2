/*
 * Shows a form for a new customer and stores what was typed through the service. Show builds the
 * dialog and hands PresentForm a callback that runs Save. Save checks the data, then calls Create;
 * either failure goes back through FormReturn, and only a stored customer reaches on_saved_ and
 * the success message.
 */
#include "ui/components/taxpayer/add_tax_payer_dialog.h"

#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"
#include "ui/components/entry_dialog.h"
#include "ui/components/importance.h"
#include "ui/components/validated_form.h"

namespace sorlen::ui::components::taxpayer {

AddTaxPayerDialog::AddTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                     std::function<void()> on_saved)
    : window_(window), service_(std::move(service)), on_saved_(std::move(on_saved)) {}

void AddTaxPayerDialog::Show() {
  auto* dialog = new EntryDialog(window_);
  dialog->setObjectName(QStringLiteral("addTaxPayerDialog"));
  dialog->AskBeforeDiscarding();
  dialog->setWindowTitle(QStringLiteral("Nuevo Cliente"));
  dialog->resize(500, 450);
  const TaxPayerForm form = NewTaxPayerForm(dialog);
  auto* buttons = new QDialogButtonBox(dialog);
  buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
  QPushButton* save = buttons->addButton(QStringLiteral("Guardar"), QDialogButtonBox::AcceptRole);
  SetImportance(save, Importance::kHigh);
  save->setDefault(true);
  // Sets the button's state from the form as built; the connection below then follows later
  // changes.
  save->setEnabled(form.FormWidget->IsValid());
  QObject::connect(form.FormWidget, &ValidatedForm::validityChanged, save, &QPushButton::setEnabled);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(18, 18, 18, 14);
  layout->setSpacing(14);
  layout->addWidget(form.FormWidget);
  layout->addStretch(1);
  layout->addWidget(buttons);

  // The shared self keeps this object alive as long as the callback exists, so the caller may drop
  // its own reference once Show returns. shared_from_this needs the object to be owned by a
  // shared_ptr already, as NewAddTaxPayerDialog makes it.
  dialog->PresentForm(
      [self = shared_from_this(), form](std::shared_ptr<FormReturn> back) { self->Save(form, std::move(back)); });
}

void AddTaxPayerDialog::Save(const TaxPayerForm& form, std::shared_ptr<FormReturn> back) {
  const domain::TaxPayer tax_payer = form.GetTaxPayer();
  if (auto failure = AddFailure(tax_payer)) {
    // The refusal points at the first empty entry in the order identification, name; when both are
    // filled it points at the email entry.
    QLineEdit* missing = form.EmailEntry;
    if (tax_payer.Identification.empty()) {
      missing = form.IdEntry;
    } else if (tax_payer.Name.empty()) {
      missing = form.NameEntry;
    }
    back->Refuse(*failure, missing);
    return;
  }
  domain::TaxPayer created = tax_payer;
  const auto stored = service_->Create(base::Context::Background().WithTimeout(kTaxPayerTimeout), created);
  if (!stored) {
    back->Refuse(stored.error());
    return;
  }
  // Calling an empty std::function throws, so a missing handler is skipped.
  if (on_saved_) on_saved_();
  ShowInformation(window_, QStringLiteral("Éxito"), QStringLiteral("Cliente creado correctamente"));
}

std::shared_ptr<AddTaxPayerDialog> NewAddTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                                        std::function<void()> on_saved) {
  return std::make_shared<AddTaxPayerDialog>(window, std::move(service), std::move(on_saved));
}

}  // namespace sorlen::ui::components::taxpayer
