#pragma once

#include <exception>

#include "base/error.h"

namespace sorlen::infrastructure::database {

// The one place where a libpqxx exception becomes an error value. A server error reads
// "ERROR: <message> (SQLSTATE <code>)" (its DETAIL lines, which may quote row values, are
// left out) and keeps what callers test for: 23505 is a UniqueViolation, 23503 a
// ForeignKeyViolation; 57014 from the server's statement timeout is "context deadline
// exceeded", any other 57014 a Canceled error with the server's text. A broken or refused
// connection, or a server starting up or shutting down, is also ConnectionLost; a lock not
// granted, a deadlock or a serialization failure is also Busy. The SQLSTATE is kept as the
// error's Code.
base::Error ToError(const std::exception& e);
base::Error ToError(const std::exception_ptr& e);

// What a one-row read answers when the row is missing; callers test it with base::IsNoRows.
base::Error NoRowsError();

}  // namespace sorlen::infrastructure::database
