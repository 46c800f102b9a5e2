/*
 * Stores customers and their addresses behind the domain interface, running its SQL through one
 * set of statements held by value. Reads of a full customer take options, and WithOptions turns
 * the fetched row into a customer and adds the addresses when asked. Failures come back in the
 * Status or Result, so callers must test it before using a value. Create and AddAddress take a
 * mutable record, while the two updates take a const one.
 */
#pragma once

#include <memory>

#include "domain/tax_payer_repository.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/queries.h"

namespace sorlen::infrastructure::persistence {

// Customers and their addresses. Writes of several statements (a customer with its
// addresses, a new default) are atomic only inside the caller's RunInTransaction.
class TaxPayerRepositoryImpl final : public domain::TaxPayerRepository {
 public:
  // Both arguments come by value and are moved into the members, so a caller may copy its shared
  // pointer to keep using the pool, or move it in.
  TaxPayerRepositoryImpl(std::shared_ptr<database::Pool> pool, db::Queries queries)
      : pool_(std::move(pool)), queries_(std::move(queries)) {}

  base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) override;
  base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) override;
  base::Result<std::int64_t> DeleteAddress(const base::Context& ctx, std::int64_t address_id) override;
  base::Result<domain::TaxPayerAddress> GetAddressByID(const base::Context& ctx, std::int64_t address_id) override;
  base::Result<std::vector<domain::TaxPayer>> GetAll(const base::Context& ctx) override;
  // Without the option for addresses the customer comes back without them, so their absence does
  // not by itself mean that none are stored.
  base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                         const domain::TaxPayerOptions& options) override;
  base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification,
                                                     const domain::TaxPayerOptions& options) override;
  base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page,
                                                                       std::int64_t page_size,
                                                                       const std::string& search) override;
  base::Result<std::vector<domain::TaxPayerSummary>> SearchSummary(const base::Context& ctx,
                                                                   const std::string& query) override;
  base::Result<std::int64_t> SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                               std::int64_t address_id) override;
  base::Result<std::int64_t> Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) override;
  base::Result<std::int64_t> UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) override;

  // Other names of GetByIdentification and Update.
  base::Result<domain::TaxPayer> FindByIdentification(const base::Context& ctx, const std::string& identification,
                                                      const domain::TaxPayerOptions& options) {
    // Forwards unchanged, so both names give the same customer and the same errors, and a change
    // to the lookup is made once.
    return GetByIdentification(ctx, identification, options);
  }
  base::Result<std::int64_t> UpdateTaxPayer(const base::Context& ctx, const domain::TaxPayer& tax_payer) {
    return Update(ctx, tax_payer);
  }

 private:
  // The customer of a row, with its addresses when the options ask for them.
  domain::TaxPayer WithOptions(const base::Context& ctx, const db::GetTaxPayerByIDRow& row,
                               const domain::TaxPayerOptions& options);

  std::shared_ptr<database::Pool> pool_;  // held like every repository's; statements go through queries_
  // Declared after pool_, so it is built after the pool pointer and destroyed before it; keep this
  // order if the statements come to depend on the pool.
  db::Queries queries_;
};

}  // namespace sorlen::infrastructure::persistence
