#include "infrastructure/database/session.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <system_error>
#include <thread>

#include "infrastructure/database/database_error.h"

namespace sorlen::infrastructure::database {

Session::Session(std::shared_ptr<pqxx::connection> connection)
    : connection_(std::move(connection)), quiet_(*connection_), opened_at_(Clock::now()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  connection_->inhibit_reactivation(true);
#pragma GCC diagnostic pop
  if (const int socket = connection_->sock(); socket >= 0) socket_ = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
}

Session::~Session() {
  if (socket_ >= 0) ::close(socket_);
}

base::Result<std::unique_ptr<Session>> Session::Open(const std::string& conninfo) {
  try {
    return std::unique_ptr<Session>(new Session(std::make_shared<pqxx::connection>(conninfo)));
  } catch (const std::exception& e) {
    return std::unexpected(ToError(e));
  }
}

void Session::CancelInBackground() {
  try {
    std::thread([connection = connection_] {
      try {
        connection->cancel_query();
      } catch (const std::exception&) {
        // Severing the session still ends the statement.
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: severing the session still ends the statement.
  }
}

void Session::Sever() {
  if (socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
}

}  // namespace sorlen::infrastructure::database
