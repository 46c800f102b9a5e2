#pragma once

#include <memory>

#include "application/service/account_service.h"
#include "application/service/category_service.h"
#include "application/service/issuer_service_interface.h"
#include "application/service/recurring_transaction_service_interface.h"
#include "application/service/report_service.h"
#include "application/service/resend_client.h"
#include "application/service/sri_service.h"
#include "application/service/tax_payer_service_interface.h"
#include "application/service/transaction_service.h"
#include "application/service/user_service.h"
#include "config/config.h"
#include "domain/unit_of_work.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/security/credential_store.h"
#include "infrastructure/storage/local_storage_service.h"
#include "logging/loggers.h"
#include "sri/soap_client.h"

namespace sorlen::app {

// Every long-lived object that start-up builds once, over the open pool and storage; all
// live until the process ends.
struct Backend {
  std::shared_ptr<infrastructure::database::Pool> pool;
  std::shared_ptr<domain::UnitOfWork> uow;
  std::shared_ptr<application::service::AccountService> accounts;
  std::shared_ptr<application::service::CategoryService> categories;
  std::shared_ptr<application::service::TransactionService> transactions;
  std::shared_ptr<application::service::UserService> users;
  std::shared_ptr<application::service::ReportService> reports;
  std::shared_ptr<application::service::RecurringTransactionServiceInterface> recurring;
  std::shared_ptr<application::service::IssuerServiceInterface> issuers;
  std::shared_ptr<application::service::TaxPayerServiceInterface> tax_payers;
  std::shared_ptr<application::service::SriService> sri;

  // The shutdown order: the receipt workers stop first, the pool closes last.
  void Shutdown();
};

// Where the invoicing services reach out. The program keeps the defaults (the authority's and
// the e-mail API's hosts, the system's temporary folder, the desktop's Secret Service); tests
// point them at loopback fakes and private folders.
struct BackendOptions {
  sri::SoapClientOptions Sri;
  application::service::ResendOptions Mail;
  application::service::SriServiceOptions SriFiles;
  // Null: the desktop's Secret Service.
  std::shared_ptr<infrastructure::security::CredentialStore> Credentials;
};

// Builds the services in start-up order; none of these steps can fail.
Backend BuildBackend(const config::Config& config, const logging::Loggers& loggers,
                     std::shared_ptr<infrastructure::database::Pool> pool,
                     std::shared_ptr<infrastructure::storage::LocalStorageService> storage,
                     BackendOptions options = {});

}  // namespace sorlen::app
