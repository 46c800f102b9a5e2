#pragma once

#include <memory>

#include "application/service/tax_payer_service_interface.h"
#include "domain/unit_of_work.h"
#include "logging/logger.h"

namespace sorlen::application::service {

// Keeps no state of its own; several tasks may call it at once.
class TaxPayerService final : public TaxPayerServiceInterface {
 public:
  TaxPayerService(std::shared_ptr<domain::UnitOfWork> uow, std::shared_ptr<logging::Logger> info_logger,
                  std::shared_ptr<logging::Logger> error_logger);

  base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                         const domain::TaxPayerOptions& options) override;
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification,
                                                     const domain::TaxPayerOptions& options) override;
  // "la identificación debe tener al menos 10 dígitos", "nombre y email son obligatorios";
  // a duplicate or too long identification is "failed to create tax payer: <cause>".
  base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) override;
  // "ID inválido para actualización".
  base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) override;
  // "el alias y la dirección principal son obligatorios", "ID de contribuyente inválido".
  base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) override;
  // "ID de dirección inválido para actualización",
  // "el alias y la dirección principal no pueden estar vacíos".
  base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) override;
  // "ID de dirección inválido".
  base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) override;
  // "IDs inválidos para establecer dirección predeterminada".
  base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                 std::int64_t address_id) override;
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page,
                                                                       std::int64_t page_size,
                                                                       const std::string& search) override;
  base::Result<std::vector<domain::TaxPayerSummary>> Search(const base::Context& ctx,
                                                            const std::string& query) override;

 private:
  std::shared_ptr<domain::UnitOfWork> uow_;
  std::shared_ptr<logging::Logger> info_logger_;
  std::shared_ptr<logging::Logger> error_logger_;
};

std::unique_ptr<TaxPayerService> NewTaxPayerService(std::shared_ptr<domain::UnitOfWork> uow,
                                                    std::shared_ptr<logging::Logger> info_logger,
                                                    std::shared_ptr<logging::Logger> error_logger);

}  // namespace sorlen::application::service
