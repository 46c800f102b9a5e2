#include "infrastructure/database/adopted_connection.h"

#include <utility>

namespace sorlen::infrastructure::database {

AdoptedConnection::Handover::Handover(ConnectionHandle adopted)
    : connectionpolicy(std::string()), handle_(std::move(adopted)) {}

pqxx::connectionpolicy::handle AdoptedConnection::Handover::do_startconnect(handle orig) {
  return orig != nullptr ? orig : handle_.release();
}

// The base keeps a reference to the policy, which is built after it, as libpqxx's own
// connection types do.
AdoptedConnection::AdoptedConnection(ConnectionHandle adopted) : connection_base(policy_), policy_(std::move(adopted)) {
  try {
    init();
  } catch (...) {
    // No destructor runs for a constructor that throws: the handle would stay open.
    close();
    throw;
  }
}

}  // namespace sorlen::infrastructure::database
