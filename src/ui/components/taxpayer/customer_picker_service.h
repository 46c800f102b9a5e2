#pragma once

#include <cstdint>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/tax_payer.h"

namespace sorlen::ui::components::taxpayer {

// What the customer picker asks of the tax-payer service: a page of customers, and the
// quick create with the read-back of the new customer.
class CustomerPickerService {
 public:
  virtual ~CustomerPickerService() = default;

  virtual base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) = 0;
  virtual base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx,
                                                             const std::string& identification,
                                                             const domain::TaxPayerOptions& options) = 0;
  virtual base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx,
                                                                               std::int64_t page,
                                                                               std::int64_t page_size,
                                                                               const std::string& search) = 0;
};

}  // namespace sorlen::ui::components::taxpayer
