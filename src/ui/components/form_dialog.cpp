/*
 * Builds a dialog with a ValidatedForm above its buttons and ties the confirm button to the form's
 * validity. The button box signals go straight to QDialog's accept and reject, so no check runs
 * here on closing.
 */
#include "ui/components/form_dialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/components/dialog_presenter.h"
#include "ui/components/importance.h"

namespace sorlen::ui::components {

FormDialog::FormDialog(const QString& title, const QString& confirm_text, const QString& cancel_text,
                       QWidget* parent)
    : EntryDialog(parent), form_(new ValidatedForm(this)) {
  setWindowTitle(title);
  auto* buttons = new QDialogButtonBox(this);
  cancel_ = buttons->addButton(cancel_text, QDialogButtonBox::RejectRole);
  confirm_ = buttons->addButton(confirm_text, QDialogButtonBox::AcceptRole);
  SetImportance(confirm_, Importance::kHigh);
  confirm_->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Sets the starting state, since the connection below acts only once the signal fires.
  confirm_->setEnabled(form_->IsValid());
  connect(form_, &ValidatedForm::validityChanged, confirm_, &QPushButton::setEnabled);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(18, 18, 18, 14);
  layout->setSpacing(14);
  layout->addWidget(form_);
  // Spare height goes into the stretch and keeps the buttons at the bottom.
  layout->addStretch(1);
  layout->addWidget(buttons);
}

}  // namespace sorlen::ui::components
