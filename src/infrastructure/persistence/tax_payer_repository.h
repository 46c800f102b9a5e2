#pragma once

#include <memory>

#include "domain/tax_payer_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Customers and their addresses.
class TaxPayerRepositoryImpl final : public domain::TaxPayerRepository {
 public:
  TaxPayerRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) override;
  base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) override;
  base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) override;
  base::Result<std::vector<domain::TaxPayer>> GetAll(const base::Context& ctx) override;
  base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id, const domain::TaxPayerOptions& options) override;
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification, const domain::TaxPayerOptions& options) override;
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page, std::int64_t page_size, const std::string& search) override;
  base::Result<std::vector<domain::TaxPayerSummary>> SearchSummary(const base::Context& ctx, const std::string& query) override;
  base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id, std::int64_t address_id) override;
  base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) override;
  base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) override;

 private:
  std::shared_ptr<database::Pool> pool_;
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
