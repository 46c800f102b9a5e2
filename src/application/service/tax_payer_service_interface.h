#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.h"
#include "base/error.h"
#include "domain/options.h"
#include "domain/paginated_result.h"
#include "domain/read_models.h"
#include "domain/tax_payer.h"
#include "domain/tax_payer_address.h"

namespace sorlen::application::service {

// An edit of an ID that matches no row (see NotFoundError).
inline constexpr std::string_view kTaxPayerNotFound = "el contribuyente no existe";
inline constexpr std::string_view kAddressNotFound = "la dirección no existe";
inline constexpr std::string_view kAddressOfAnotherCustomer = "la dirección no pertenece a este cliente";
// A cédula or a RUC is made of digits (kind InvalidInput).
inline constexpr std::string_view kIdentificationDigitsOnly = "la cédula o el RUC solo admite dígitos";

// Customers and their addresses. Refusals of the few rules are Spanish texts of kind
// InvalidInput and touch nothing; store errors come back as the repository gives them.
class TaxPayerServiceInterface {
 public:
  virtual ~TaxPayerServiceInterface() = default;

  // A missing customer is the store's "no rows" error.
  virtual base::Result<domain::TaxPayer> GetByID(const base::Context& ctx, std::int64_t id,
                                                 const domain::TaxPayerOptions& options) = 0;
  // The exact identification; a missing customer is the store's "no rows" error.
  virtual base::Result<domain::TaxPayer> GetByIdentification(const base::Context& ctx,
                                                             const std::string& identification,
                                                             const domain::TaxPayerOptions& options) = 0;
  // Needs an identification of at least 10 bytes, of digits only for a cédula or a RUC
  // (kIdentificationDigitsOnly), a name and an e-mail. Stores the customer with its
  // `Addresses` (flags as given) in one database transaction; the IDs reach the record once
  // committed. An identification that another customer has is refused with a Spanish text,
  // the store's unique violation kept as its cause.
  virtual base::Status Create(const base::Context& ctx, domain::TaxPayer& tax_payer) = 0;
  // Names, e-mail, phone and identification type; never the identification or addresses.
  // kTaxPayerNotFound when the ID matches no customer.
  virtual base::Status Update(const base::Context& ctx, const domain::TaxPayer& tax_payer) = 0;
  // A default address takes the flag from the customer's others; the ID reaches the record
  // once committed.
  virtual base::Status AddAddress(const base::Context& ctx, domain::TaxPayerAddress& address) = 0;
  // These three fail with kAddressNotFound, changing nothing, when the address ID matches no
  // address.
  virtual base::Status UpdateAddress(const base::Context& ctx, const domain::TaxPayerAddress& address) = 0;
  // Also the default or last address.
  virtual base::Status DeleteAddress(const base::Context& ctx, std::int64_t address_id) = 0;
  // Refuses, with kAddressOfAnotherCustomer, an address that is not the customer's own.
  virtual base::Status SetDefaultAddress(const base::Context& ctx, std::int64_t tax_payer_id,
                                         std::int64_t address_id) = 0;
  // Customers whose name, identification or trade name holds `search` in any letter case,
  // by name, without addresses. Page and size pass unchanged: callers give a page of at least
  // 1 and a size of at least 1.
  virtual base::Result<domain::PaginatedResult<domain::TaxPayer>> GetPaginated(const base::Context& ctx,
                                                                               std::int64_t page,
                                                                               std::int64_t page_size,
                                                                               const std::string& search) = 0;
  // At most 50 matches by name, as GetPaginated matches.
  virtual base::Result<std::vector<domain::TaxPayerSummary>> Search(const base::Context& ctx,
                                                                    const std::string& query) = 0;
};

}  // namespace sorlen::application::service
