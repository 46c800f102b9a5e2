#pragma once

#include <QString>

#include "ui/components/entry_dialog.h"
#include "ui/components/validated_form.h"

class QPushButton;

namespace sorlen::ui::components {

// A form in a dialog with a confirm and a cancel button. Confirm stays disabled while a
// field fails its check. Either button closes the dialog at once; the caller then reads the
// fields and starts the checks and the save, and a refusal brings the form back (FormReturn).
class FormDialog : public EntryDialog {
  Q_OBJECT

 public:
  FormDialog(const QString& title, const QString& confirm_text, const QString& cancel_text, QWidget* parent);

  ValidatedForm* Form() const { return form_; }
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  ValidatedForm* form_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace sorlen::ui::components
