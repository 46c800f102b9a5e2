#pragma once

#include <optional>
#include <string>

#include "base/decimal.h"
#include "domain/base_entity.h"

namespace sorlen::domain {

// An income or expense category (`categories`).
struct Category : BaseEntity {
  std::string Type;  // CategoryType text; one seeded row holds "Ajuste"
  std::string Name;
  std::optional<base::Decimal> MonthlyBudget;  // nothing: no budget
};

}  // namespace sorlen::domain
