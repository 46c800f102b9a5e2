/*
 * Turns the backend's service objects into the bundle that the UI is constructed with, wrapping
 * each in its adapter. The backend must be filled first, since the adapters call through the
 * pointers without a null check.
 */
#include "app/make_services.h"

#include <memory>

#include "app/account_service_adapter.h"
#include "app/category_service_adapter.h"
#include "app/issuer_service_adapter.h"
#include "app/recurring_transaction_service_adapter.h"
#include "app/report_service_adapter.h"
#include "app/sri_service_adapter.h"
#include "app/tax_payer_service_adapter.h"
#include "app/transaction_service_adapter.h"
#include "app/user_service_adapter.h"

namespace sorlen::app {

// The adapters copy the shared pointers, so the bundle keeps the services alive by itself.
// Backend::Shutdown still closes the receipt service and the pool beneath them.
ui::Services MakeServices(const Backend& backend) {
  // Designated initialisers must follow the order in which ui::Services declares its fields.
  return ui::Services{
      .AccService = std::make_shared<AccountServiceAdapter>(backend.accounts),
      .CatService = std::make_shared<CategoryServiceAdapter>(backend.categories),
      .TxService = std::make_shared<TransactionServiceAdapter>(backend.transactions),
      .UserService = std::make_shared<UserServiceAdapter>(backend.users),
      .ReportService = std::make_shared<ReportServiceAdapter>(backend.reports),
      .RecurService = std::make_shared<RecurringTransactionServiceAdapter>(backend.recurring),
      .IssuerService = std::make_shared<IssuerServiceAdapter>(backend.issuers),
      .SriService = std::make_shared<SriServiceAdapter>(backend.sri),
      .TaxService = std::make_shared<TaxPayerServiceAdapter>(backend.tax_payers),
  };
}

}  // namespace sorlen::app
