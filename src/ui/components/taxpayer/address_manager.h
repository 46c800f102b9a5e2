#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "ui/components/load_tickets.h"
#include "ui/components/taxpayer/tax_payer_service.h"

class QListWidget;

namespace sorlen::ui::components::taxpayer {

// The addresses (branches) of one customer: add, edit, delete and make one the default.
// Each change is stored at once on the UI thread; the customer is then read again on a
// worker and the list shows it as read.
class AddressManager : public std::enable_shared_from_this<AddressManager> {
 public:
  // `tax_payer` as read with its addresses.
  AddressManager(QWidget* window, std::shared_ptr<TaxPayerService> service, domain::TaxPayer tax_payer);

  // Builds the content: "Agregar Dirección" above the list. The content keeps the manager
  // alive for as long as it is shown.
  QWidget* UI();

 private:
  void Refresh();
  void DeleteAddress(std::int64_t id);
  void SetDefault(std::int64_t id);
  void ShowAddressDialog(std::optional<domain::TaxPayerAddress> existing);
  // Shows the change's refusal, or reads the customer again.
  void Changed(const base::Status& change);
  void FillList();

  QPointer<QWidget> window_;
  std::shared_ptr<TaxPayerService> service_;
  domain::TaxPayer tax_payer_;
  QPointer<QListWidget> list_;
  std::vector<domain::TaxPayerAddress> addresses_;
  LoadTickets reads_;
};

std::shared_ptr<AddressManager> NewAddressManager(QWidget* window, std::shared_ptr<TaxPayerService> service,
                                                  domain::TaxPayer tax_payer);

}  // namespace sorlen::ui::components::taxpayer
