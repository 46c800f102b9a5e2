#pragma once

#include <memory>

#include "base/context.h"
#include "base/error.h"
#include "config/config.h"
#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::database {

// Opens the process's pool from section `database` and pings the server through it under ctx
// (the pool itself outlives ctx). On a failed ping the pool is closed again.
base::Result<std::shared_ptr<Pool>> Connect(const base::Context& ctx, const config::Config& config);

}  // namespace sorlen::infrastructure::database
