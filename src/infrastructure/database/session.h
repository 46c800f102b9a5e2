#pragma once

#include <chrono>
#include <memory>
#include <pqxx/connection>
#include <pqxx/errorhandler>
#include <string>

#include "base/error.h"

namespace sorlen::infrastructure::database {

// One server session. Server notices are dropped instead of printed, and libpqxx's silent
// reconnect is off: a broken session must show as an error and be replaced, not quietly
// renewed without its session state.
class Session {
 public:
  using Clock = std::chrono::steady_clock;

  static base::Result<std::unique_ptr<Session>> Open(const std::string& conninfo);

  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pqxx::connection& Connection() { return *connection_; }
  Clock::time_point OpenedAt() const { return opened_at_; }

  // Asks the server to cancel what runs on this session, from any thread and without
  // waiting: a server that hangs never answers the request, so it goes out on a thread of
  // its own, which keeps the connection alive until it is done.
  void CancelInBackground();
  // Shuts the socket down so that a call waiting on the server returns at once; the session
  // is broken from then on. Safe from any thread while the session lives.
  void Sever();

 private:
  explicit Session(std::shared_ptr<pqxx::connection> connection);

  std::shared_ptr<pqxx::connection> connection_;
  // Declared after the connection so that it is unregistered before the connection goes.
  pqxx::quiet_errorhandler quiet_;
  Clock::time_point opened_at_;
  // A duplicate of the connection's socket: it stays ours even once libpq has closed its
  // own descriptor, so severing can never hit a descriptor reused for something else.
  int socket_ = -1;
};

}  // namespace sorlen::infrastructure::database
