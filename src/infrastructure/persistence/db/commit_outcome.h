#pragma once

#include <string>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::persistence::db {

// Whether the transaction `xid` (its full id as text) committed, asked of the server on a
// new connection after the answer to its COMMIT was lost. Asks again, under ctx (at most
// kOutcomeWait when ctx has no deadline), while the server is unreachable or the transaction
// is still finishing; fails when no answer came in that time or the server no longer knows it.
base::Result<bool> WasCommitted(const base::Context& ctx, database::Pool& pool, const std::string& xid);

}  // namespace sorlen::infrastructure::persistence::db
