#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/read_models.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"

namespace sorlen::domain {

// Updates, deletes and SetDefaultAddress answer how many rows they changed (for
// SetDefaultAddress, the address that became the default): 0 when the id matches none.
class TaxPayerRepository {
 public:
  virtual ~TaxPayerRepository() = default;

  // Clears the customer's other default flags first when this address is the default;
  // writes the new ID back.
  virtual base::Status AddAddress(const base::Context& ctx, TaxPayerAddress& address) = 0;
  // Stores the customer and its `Addresses`, flags as they are; writes the IDs back.
  virtual base::Status Create(const base::Context& ctx, TaxPayer& tax_payer) = 0;
  virtual base::Result<std::int64_t> DeleteAddress(const base::Context& ctx, std::int64_t address_id) = 0;
  // A missing address is the store's "no rows" error.
  virtual base::Result<TaxPayerAddress> GetAddressByID(const base::Context& ctx, std::int64_t address_id) = 0;
  virtual base::Result<std::vector<TaxPayer>> GetAll(const base::Context& ctx) = 0;
  virtual base::Result<TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                         const TaxPayerOptions& options) = 0;
  virtual base::Result<TaxPayer> GetByIdentification(const base::Context& ctx, const std::string& identification,
                                                     const TaxPayerOptions& options) = 0;
  // `search` matches part of the name, identification or trade name; empty matches all.
  virtual base::Result<PaginatedResult<TaxPayer>> GetPaginated(const base::Context& ctx, std::int64_t page,
                                                               std::int64_t page_size,
                                                               const std::string& search) = 0;
  // At most 50 rows, by name.
  virtual base::Result<std::vector<TaxPayerSummary>> SearchSummary(const base::Context& ctx,
                                                                   const std::string& query) = 0;
  virtual base::Result<std::int64_t> SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                                       std::int64_t address_id) = 0;
  // Never changes the identification nor the addresses.
  virtual base::Result<std::int64_t> Update(const base::Context& ctx, const TaxPayer& tax_payer) = 0;
  virtual base::Result<std::int64_t> UpdateAddress(const base::Context& ctx, const TaxPayerAddress& address) = 0;
};

}  // namespace sorlen::domain
