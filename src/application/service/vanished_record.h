#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace sorlen::application::service {

// An edit by ID that matched no row: the record is gone, most likely deleted from another
// workstation after the user opened it. Said so, so that no one announces a change that was
// not stored.

// `message` for the user, of kind NotFound, with a "no rows" cause (base::IsNoRows).
base::Error NotFoundError(std::string_view message);

// The write's own error unchanged; NotFoundError(message) when it changed no row.
base::Status RequireRow(const base::Result<std::int64_t>& written, std::string_view message);

}  // namespace sorlen::application::service
