#pragma once

#include <libpq-fe.h>

#include <memory>

namespace sorlen::infrastructure::database {

struct FinishConnection {
  void operator()(PGconn* handle) const { PQfinish(handle); }
};

// A libpq connection handle, closed when it goes.
using ConnectionHandle = std::unique_ptr<PGconn, FinishConnection>;

}  // namespace sorlen::infrastructure::database
