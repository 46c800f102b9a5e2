#pragma once

#include <memory>
#include <string_view>

#include "base/error.h"
#include "config/config.h"

namespace sorlen::config {

// The configuration of the process. The first call finds the file "config" (path first when
// not empty, then ".", "./config" and the machine-wide folder), applies the environment's
// overrides and keeps the record or the error; every later call, concurrent first calls
// included, gets that same outcome whatever its own path. A failed load is not retried.
base::Result<std::shared_ptr<const Config>> LoadConfig(std::string_view path);

// One load as LoadConfig's first call does it, without keeping the outcome.
base::Result<std::shared_ptr<const Config>> LoadConfigUncached(std::string_view path);

}  // namespace sorlen::config
