#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/base_entity.h"
#include "domain/tax_payer_address.h"

namespace sorlen::domain {

// The address text of a customer without any address.
inline constexpr std::string_view kNoAddress = "S/N";

// A customer (`tax_payers`).
struct TaxPayer : BaseEntity {
  std::string Identification;
  std::string IdentificationType;  // "04" RUC, "05" cédula, "06" passport, "07" final consumer, "08" foreign
  std::string Name;
  std::string TradeName;
  std::string Email;
  std::string Phone;
  std::vector<TaxPayerAddress> Addresses;  // filled only when read with WithAddresses

  // True only for the identification "9999999999999" exactly.
  bool IsConsumidorFinal() const;
  // AddressLine1 of the first default address, else of the first address, else "S/N".
  std::string GetDefaultAddress() const;
};

}  // namespace sorlen::domain
