#pragma once

#include <chrono>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/connection_handle.h"

namespace sorlen::infrastructure::database {

// Connects without waiting past the context's deadline or cancellation, nor past `limit`
// ("timeout expired while connecting"): a server that hangs accepts the connection and never
// answers, and libpq's own blocking connect would wait for it. Failures read as libpq's
// message. Looking up a host name may still block; a numeric address never does.
base::Result<ConnectionHandle> OpenConnection(const base::Context& ctx, const std::string& conninfo,
                                              std::chrono::steady_clock::time_point limit);

}  // namespace sorlen::infrastructure::database
