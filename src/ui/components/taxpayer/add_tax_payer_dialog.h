#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "ui/components/taxpayer/tax_payer_form.h"
#include "ui/components/taxpayer/tax_payer_service.h"

namespace sorlen::ui::components {
class FormReturn;
}

namespace sorlen::ui::components::taxpayer {

// Creates a customer with its main address. "Guardar" never waits for the form's checks:
// the dialog closes and applies only its own check before the service's; a refusal brings
// the form back as it was typed.
class AddTaxPayerDialog : public std::enable_shared_from_this<AddTaxPayerDialog> {
 public:
  AddTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service, std::function<void()> on_saved);

  // Opens "Nuevo Cliente" over the window with a new form and returns at once.
  void Show();

 private:
  void Save(const TaxPayerForm& form, std::shared_ptr<FormReturn> back);

  QPointer<QWidget> window_;
  std::shared_ptr<TaxPayerService> service_;
  std::function<void()> on_saved_;
};

// `on_saved` (may be empty) runs on the UI thread after a save, before the success message.
std::shared_ptr<AddTaxPayerDialog> NewAddTaxPayerDialog(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                                        std::function<void()> on_saved);

}  // namespace sorlen::ui::components::taxpayer
