#pragma once

#include "domain/tax_payer.h"
#include "ui/components/taxpayer/tax_payer_rules.h"

class QLineEdit;
class QWidget;

namespace sorlen::ui::components {
class ValidatedForm;
}

namespace sorlen::ui::components::taxpayer {

// The customer form of the add and edit dialogs. It has no buttons: it shows a failing
// check at its entry, and the dialogs decide for themselves when to save.
struct TaxPayerForm {
  QLineEdit* NameEntry = nullptr;
  QLineEdit* TradeNameEntry = nullptr;
  QLineEdit* IdEntry = nullptr;
  QLineEdit* EmailEntry = nullptr;
  QLineEdit* AddrEntry = nullptr;
  QLineEdit* PhoneEntry = nullptr;
  ValidatedForm* FormWidget = nullptr;

  // Fills the entries from a stored customer: its default address line (or "S/N") and a
  // disabled identification.
  void LoadData(const domain::TaxPayer& tax_payer);
  TaxPayerInput Input() const;
  // A new customer made from what the entries hold (see TaxPayerFrom).
  domain::TaxPayer GetTaxPayer() const;
};

// The rows "Identificación", "Razón Social", "Nombre Comercial", "Email", "Dirección Matriz"
// and "Teléfono", in a form under `parent`.
TaxPayerForm NewTaxPayerForm(QWidget* parent);

}  // namespace sorlen::ui::components::taxpayer
