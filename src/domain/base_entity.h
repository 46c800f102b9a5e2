#pragma once

#include <cstdint>

#include "base/clock.h"

namespace sorlen::domain {

// The first part of every stored record. Records derive from it so `ID`, `CreatedAt`
// and `UpdatedAt` read as their own fields; build them by assignment, since a base
// class rules out designated initializers.
struct BaseEntity {
  std::int64_t ID = 0;  // a 32-bit serial in the database
  base::Timestamp CreatedAt{};
  base::Timestamp UpdatedAt{};
};

}  // namespace sorlen::domain
