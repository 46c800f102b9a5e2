/*
 * Wires the application services over an already open pool and storage, and stops the parts that
 * need an orderly end. BuildBackend makes one unit of work from the pool and gives it to every
 * service kept in Backend, so they share the same way into the database. The receipt service is
 * built last because it also needs the SOAP client and the mail service. Shutdown later closes
 * that service and then the pool.
 */
#include "app/backend.h"

#include "application/report/csv_report_generator.h"
#include "application/report/excel_report_generator.h"
#include "application/report/pdf_report_generator.h"
#include "application/service/account_service_impl.h"
#include "application/service/category_service_impl.h"
#include "application/service/issuer_service.h"
#include "application/service/mail_service.h"
#include "application/service/recurring_transaction_service.h"
#include "application/service/report_service_impl.h"
#include "application/service/tax_payer_service.h"
#include "application/service/transaction_service_impl.h"
#include "application/service/user_service_impl.h"
#include "infrastructure/persistence/unit_of_work.h"
#include "infrastructure/security/secret_service_store.h"
#include "sri/soap_client.h"

namespace sorlen::app {

namespace service = application::service;

namespace {
constexpr std::chrono::seconds kSriTimeout{45};
}

// Options come by value because their members are moved out one by one below; a caller that passes
// an lvalue keeps its own copy intact.
Backend BuildBackend(const config::Config& config, const logging::Loggers& loggers,
                     std::shared_ptr<infrastructure::database::Pool> pool,
                     std::shared_ptr<infrastructure::storage::LocalStorageService> storage,
                     BackendOptions options) {
  const auto& info = loggers.info;
  const auto& error = loggers.error;
  Backend backend;
  // Copied, not moved, because the unit of work on the next line is still built from the same
  // pool.
  backend.pool = pool;
  backend.uow = infrastructure::persistence::NewUnitOfWork(pool);
  std::shared_ptr<sri::SoapClient> soap = sri::NewSoapClient(kSriTimeout, std::move(options.Sri));

  backend.accounts = service::NewAccountService(backend.uow, info, error);
  backend.categories = service::NewCategoryService(backend.uow, info, error);
  backend.transactions = service::NewTransactionService(backend.uow, storage, info, error);
  backend.users = service::NewUserService(backend.uow, info, error, config.Database.Password);
  // The generators are handed over by position: CSV, PDF, then Excel.
  backend.reports = service::NewReportService(backend.uow, std::make_shared<application::report::CSVReportGenerator>(),
                                              std::make_shared<application::report::PDFReportGenerator>(),
                                              std::make_shared<application::report::ExcelReportGenerator>(), info,
                                              error);
  backend.recurring = service::NewRecurringTransactionService(backend.uow, info, error);
  // The Secret Service store is constructed just when the caller brought none, so a test with its
  // own store does not create one.
  std::shared_ptr<infrastructure::security::CredentialStore> credentials = std::move(options.Credentials);
  if (!credentials) credentials = std::make_shared<infrastructure::security::SecretServiceStore>();
  backend.issuers = service::NewIssuerService(backend.uow, info, error, std::move(credentials));
  backend.tax_payers = service::NewTaxPayerService(backend.uow, info, error);

  // Backend has no field for the mail service or the SOAP client; they reach the rest of the
  // program through the receipt service.
  std::shared_ptr<domain::MailService> mail = service::NewMailService(config, std::move(options.Mail));
  backend.sri = service::NewSriService(backend.uow, soap, mail, info, error, std::move(options.SriFiles));
  return backend;
}

// The null checks make this harmless on a Backend that was not filled. The pool object is shared,
// so closing it here affects every holder, not just this struct.
void Backend::Shutdown() {
  if (sri) sri->Close();
  if (pool) pool->Close();
}

}  // namespace sorlen::app
