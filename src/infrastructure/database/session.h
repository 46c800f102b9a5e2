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

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pqxx::connection& Connection() { return *connection_; }
  Clock::time_point OpenedAt() const { return opened_at_; }

 private:
  explicit Session(std::unique_ptr<pqxx::connection> connection);

  std::unique_ptr<pqxx::connection> connection_;
  // Declared after the connection so that it is unregistered before the connection goes.
  pqxx::quiet_errorhandler quiet_;
  Clock::time_point opened_at_;
};

}  // namespace sorlen::infrastructure::database
