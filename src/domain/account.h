#pragma once

#include <string>

#include "domain/base_entity.h"

namespace sorlen::domain {

// A money account (`accounts`).
struct Account : BaseEntity {
  std::string Name;
  std::string Number;  // empty when none
  std::string Type;    // AccountType text
  double InitialBalance = 0;
};

}  // namespace sorlen::domain
