#pragma once

#include <memory>

#include "application/service/issuer_service_interface.h"
#include "domain/unit_of_work.h"
#include "infrastructure/security/credential_store.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Keeps no state of its own; several tasks may call it at once. The certificate password is
// never logged nor put in an error text, and never written anywhere but the credential store.
class IssuerService final : public IssuerServiceInterface {
 public:
  IssuerService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                std::shared_ptr<logging::Logger> error_logger,
                std::shared_ptr<infrastructure::security::CredentialStore> credential_store);

  base::Result<std::optional<domain::Issuer>> GetActive(const base::Context& ctx,
                                                        const domain::IssuerOptions& options) override;
  base::Result<std::optional<domain::Issuer>> GetIssuerConfig(const base::Context& ctx) override;
  base::Result<std::vector<domain::EmissionPoint>> GetEmissionPoints(const base::Context& ctx) override;
  base::Status UpdateEmissionPoint(const base::Context& ctx, const domain::EmissionPoint& point,
                                   const domain::EmissionPoint& before) override;
  // Database failures come back as "error verificando emisor existente: <cause>",
  // "error actualizando emisor: <cause>", "error creando emisor: <cause>" or the emission-point
  // repository's error, with nothing stored and the credential store untouched. A store
  // failure after the commit is "error guardando contraseña en llavero seguro: <cause>".
  base::Status SaveIssuerConfig(const base::Context& ctx, domain::Issuer& issuer,
                                const std::string& certificate_password) override;
  base::Result<std::string> GetSignaturePassword(const std::string& ruc) override;

 private:
  base::Status SaveInTransaction(const base::Context& ctx, domain::UnitOfWork& tx, domain::Issuer& issuer);

  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
  std::shared_ptr<infrastructure::security::CredentialStore> credential_store_;
};

std::unique_ptr<IssuerService> NewIssuerService(
    std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
    std::shared_ptr<logging::Logger> error_logger,
    std::shared_ptr<infrastructure::security::CredentialStore> credential_store);

}  // namespace sorlen::application::service
