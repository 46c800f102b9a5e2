#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <pqxx/connection_base>
#include <pqxx/errorhandler>
#include <string>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/adopted_connection.h"
#include "infrastructure/database/connection_handle.h"

namespace sorlen::infrastructure::database {

// What PQcancel needs to stop a session's statement; it outlives the session if need be.
using CancelKey = std::shared_ptr<PGcancel>;

// One server session. Server notices are dropped instead of printed, and libpqxx's silent
// reconnect is off: a broken session must show as an error and be replaced, not quietly
// renewed without its session state.
class Session {
 public:
  using Clock = std::chrono::steady_clock;

  // Connects under ctx (see OpenConnection); an attempt that nothing else ends gives up after
  // ten seconds.
  static base::Result<std::unique_ptr<Session>> Open(const base::Context& ctx, const std::string& conninfo);

  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pqxx::connection_base& Connection() { return *connection_; }
  Clock::time_point OpenedAt() const { return opened_at_; }
  // Empty when libpq had no memory for it.
  const CancelKey& Cancel() const { return cancel_; }

  // Shuts the socket down so that a call waiting on the server returns at once; the session
  // is broken from then on. Safe from any thread while the session lives.
  void Sever();

 private:
  explicit Session(ConnectionHandle handle);

  CancelKey cancel_;
  std::unique_ptr<AdoptedConnection> connection_;
  // Declared after the connection so that it is unregistered before the connection goes.
  pqxx::quiet_errorhandler quiet_;
  Clock::time_point opened_at_;
  // A duplicate of the connection's socket: it stays ours even once libpq has closed its
  // own descriptor, so severing never hits a descriptor reused for something else.
  int socket_ = -1;
};

}  // namespace sorlen::infrastructure::database
