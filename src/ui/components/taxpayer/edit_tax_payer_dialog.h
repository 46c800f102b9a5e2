#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "domain/tax_payer.h"
#include "ui/components/taxpayer/tax_payer_form.h"
#include "ui/components/taxpayer/tax_payer_service.h"

class QDialog;

namespace sorlen::ui::components::taxpayer {

// Changes a customer's general data and, in a second tab, its addresses, on the customer
// as read again when the dialog opens. The identification and its type never change here.
class EditTaxPayerDialog : public std::enable_shared_from_this<EditTaxPayerDialog> {
 public:
  EditTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service, std::function<void()> on_updated,
                     domain::TaxPayer existing);

  // Opens "Editar Cliente" over the window at once and reads the customer on a worker.
  void Show();

 private:
  QWidget* Content(const domain::TaxPayer& tax_payer, QDialog* dialog);
  void SaveGeneral(const TaxPayerForm& form, QDialog* dialog);

  QPointer<QWidget> window_;
  std::shared_ptr<TaxPayerService> service_;
  std::function<void()> on_updated_;
  domain::TaxPayer existing_;
};

// `on_updated` (may be empty) runs on the UI thread after the general data was saved, before
// the success message; address changes do not call it.
std::shared_ptr<EditTaxPayerDialog> NewEditTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                                          domain::TaxPayer existing, std::function<void()> on_updated);

}  // namespace sorlen::ui::components::taxpayer
