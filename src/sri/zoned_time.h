#pragma once

#include <chrono>

#include "base/clock.h"

namespace sorlen::sri {

// A moment as a wall clock in some zone shows it: the instant and that zone's UTC offset
// at the instant. The RIDE prints its authorization time in the zone the value carries.
struct ZonedTime {
  base::Timestamp instant = {};
  std::chrono::minutes offset{0};
};

// The instant in the process's local zone, as stored receipt times are read back.
ZonedTime InLocalZone(base::Timestamp instant);

}  // namespace sorlen::sri
