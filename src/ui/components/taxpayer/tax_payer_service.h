/*
 * Declares the operations that the customer dialogs and the address manager call, as an interface
 * on top of the picker's, so one object can serve both. Calls report failure through their return
 * value, and each takes a context that can carry a time limit.
 */
#pragma once

#include <cstdint>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"
#include "ui/components/taxpayer/customer_picker_service.h"

namespace sorlen::ui::components::taxpayer {

// What the customer dialogs and the address manager ask of the tax-payer service, beside the
// customer picker's operations.
class TaxPayerService : public CustomerPickerService {
 public:
  // The address is a non-const reference, so an implementation can write into the caller's object,
  // unlike in UpdateAddress.
  virtual base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) = 0;
  virtual base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) = 0;
  virtual base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                                 const domain::TaxPayerOptions& options) = 0;
  virtual base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                         std::int64_t address_id) = 0;
  virtual base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) = 0;
  // The edit dialog passes a customer built by GeneralChange.
  virtual base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) = 0;
};

}  // namespace sorlen::ui::components::taxpayer
