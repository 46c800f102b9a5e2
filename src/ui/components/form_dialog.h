#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "ui/components/validated_form.h"

class QPushButton;

namespace sorlen::ui::components {

// A form in a dialog with a confirm and a cancel button. Confirm stays disabled while a
// field fails its check. Either button closes the dialog at once; `closed(confirmed)` then
// runs, and the caller reads the fields and starts the checks and the save from there.
class FormDialog : public QDialog {
  Q_OBJECT

 public:
  FormDialog(const QString& title, const QString& confirm_text, const QString& cancel_text, QWidget* parent);

  ValidatedForm* Form() const { return form_; }
  QPushButton* ConfirmButton() const { return confirm_; }
  QPushButton* CancelButton() const { return cancel_; }

  // Opens the dialog through the presenter; `closed` runs once, after either button.
  void Present(std::function<void(bool confirmed)> closed);

 private:
  ValidatedForm* form_;
  QPushButton* confirm_;
  QPushButton* cancel_;
};

}  // namespace sorlen::ui::components
