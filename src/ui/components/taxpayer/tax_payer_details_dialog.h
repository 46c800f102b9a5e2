#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "domain/tax_payer.h"
#include "ui/components/taxpayer/tax_payer_service.h"

class QDialog;

namespace sorlen::ui::components::taxpayer {

// A customer shown read-only with its addresses, as read again when the dialog opens.
class TaxPayerDetailsDialog : public std::enable_shared_from_this<TaxPayerDetailsDialog> {
 public:
  TaxPayerDetailsDialog(QWidget* window, std::shared_ptr<TaxPayerService> service, domain::TaxPayer tax_payer);

  // Opens "Detalles del Cliente" over the window at once and reads the customer on a worker.
  void Show();

 private:
  QWidget* Content(const domain::TaxPayer& tax_payer, QDialog* dialog);

  QPointer<QWidget> window_;
  std::shared_ptr<TaxPayerService> service_;
  domain::TaxPayer tax_payer_;
};

std::shared_ptr<TaxPayerDetailsDialog> NewTaxPayerDetailsDialog(QWidget* window,
                                                                std::shared_ptr<TaxPayerService> service,
                                                                domain::TaxPayer tax_payer);

}  // namespace sorlen::ui::components::taxpayer
