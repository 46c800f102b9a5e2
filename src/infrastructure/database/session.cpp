/*
 * Turns a connection made by OpenConnection into a libpqxx one, keeping beside it a cancel key and
 * a duplicate socket through which a running statement can be stopped from another thread.
 */
#include "infrastructure/database/session.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "infrastructure/database/database_error.h"
#include "infrastructure/database/open_connection.h"

namespace sorlen::infrastructure::database {

namespace {

// Bounds a connection attempt that no deadline bounds.
constexpr std::chrono::seconds kConnectLimit{10};

}  // namespace

// The member order matters: the cancel key is read from the handle before the connection takes the
// handle over.
Session::Session(ConnectionHandle handle)
    : cancel_(PQgetCancel(handle.get()), PQfreeCancel),
      connection_(std::make_unique<AdoptedConnection>(std::move(handle))),
      quiet_(*connection_),
      opened_at_(Clock::now()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  connection_->inhibit_reactivation(true);
#pragma GCC diagnostic pop
  // Last, so that nothing can throw once the descriptor is held.
  socket_ = ::fcntl(connection_->sock(), F_DUPFD_CLOEXEC, 0);
}

Session::~Session() {
  if (socket_ >= 0) ::close(socket_);
}

base::Result<std::unique_ptr<Session>> Session::Open(const base::Context& ctx, const std::string& conninfo) {
  auto handle = OpenConnection(ctx, conninfo, Clock::now() + kConnectLimit);
  if (!handle) return std::unexpected(handle.error());
  try {
    return std::unique_ptr<Session>(new Session(std::move(*handle)));
  } catch (const std::exception& e) {
    return std::unexpected(ToError(e));
  }
}

void Session::Sever() {
  // A shutdown acts on the socket itself, whichever descriptor names it, so libpq's own waits on
  // it end as well; closing the duplicate would leave them waiting.
  if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

}  // namespace sorlen::infrastructure::database
