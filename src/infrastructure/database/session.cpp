#include "infrastructure/database/session.h"

#include "infrastructure/database/database_error.h"

namespace sorlen::infrastructure::database {

Session::Session(std::unique_ptr<pqxx::connection> connection)
    : connection_(std::move(connection)), quiet_(*connection_), opened_at_(Clock::now()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  connection_->inhibit_reactivation(true);
#pragma GCC diagnostic pop
}

base::Result<std::unique_ptr<Session>> Session::Open(const std::string& conninfo) {
  try {
    return std::unique_ptr<Session>(new Session(std::make_unique<pqxx::connection>(conninfo)));
  } catch (const std::exception& e) {
    return std::unexpected(ToError(e));
  }
}

}  // namespace sorlen::infrastructure::database
