#pragma once

#include <cstdint>
#include <string>

#include "domain/base_entity.h"

namespace sorlen::domain {

// One address of a customer (`tax_payer_addresses`).
struct TaxPayerAddress : BaseEntity {
  std::int64_t TaxPayerID = 0;
  std::string Alias;
  std::string AddressLine1;
  std::string AddressLine2;
  std::string Phone;
  std::string EmailNotification;
  bool IsDefault = false;
};

}  // namespace sorlen::domain
