#pragma once

#include <optional>
#include <string_view>

#include "base/clock.h"

namespace sorlen::sri {

// The instant of an authorization's `fechaAutorizacion`, an RFC 3339 date-time with
// an offset or "Z" and optional fractional seconds ("2025-06-12T10:15:30.123-05:00").
// Nothing for any other text; digits beyond microseconds are dropped.
std::optional<base::Timestamp> ParseFechaAutorizacion(std::string_view text);

}  // namespace sorlen::sri
