#pragma once

#include <cstdint>
#include <string>

#include "domain/base_entity.h"

namespace sorlen::domain {

// One invoice line (`transaction_items`).
struct TransactionItem : BaseEntity {
  std::int64_t TransactionID = 0;
  std::string Description;
  double Quantity = 0;
  double UnitPrice = 0;  // before tax
  std::int64_t TaxRate = 0;  // VAT rate code
  double Subtotal = 0;       // quantity times unit price minus discount
  std::string ProductCode;
  std::string AuxCode;
  double Discount = 0;
};

}  // namespace sorlen::domain
