#pragma once

#include <memory>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/session.h"

namespace sorlen::infrastructure::database {

// Opens a session, returning with the context's error at its deadline or cancellation even
// while the server has not answered: the attempt goes on in the background, bounded by
// libpq's connect timeout, and a session that arrives too late is closed.
base::Result<std::unique_ptr<Session>> OpenSession(const base::Context& ctx, const std::string& conninfo);

}  // namespace sorlen::infrastructure::database
