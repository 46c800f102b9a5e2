#pragma once

#include <cstdint>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"

namespace sorlen::ui::components::taxpayer {

// What the customer dialogs, the address manager and the customer picker ask of the
// tax-payer service.
class TaxPayerService {
 public:
  virtual ~TaxPayerService() = default;

  virtual base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) = 0;
  virtual base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) = 0;
  virtual base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) = 0;
  virtual base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                                 const domain::TaxPayerOptions& options) = 0;
  virtual base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx,
                                                             const std::string& identification,
                                                             const domain::TaxPayerOptions& options) = 0;
  virtual base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx,
                                                                               std::int64_t page,
                                                                               std::int64_t page_size,
                                                                               const std::string& search) = 0;
  virtual base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                         std::int64_t address_id) = 0;
  virtual base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) = 0;
  virtual base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) = 0;
};

}  // namespace sorlen::ui::components::taxpayer
