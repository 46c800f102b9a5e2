#pragma once

#include <pqxx/connection_base>
#include <pqxx/connectionpolicy>

#include "infrastructure/database/connection_handle.h"

namespace sorlen::infrastructure::database {

// A libpqxx connection over a libpq handle that is connected already. libpqxx connects by
// blocking until the server answers; this lets the connecting run under our own deadline.
class AdoptedConnection final : public pqxx::connection_base {
 public:
  // The handle must be connected (CONNECTION_OK).
  explicit AdoptedConnection(ConnectionHandle adopted);
  ~AdoptedConnection() { close(); }
  AdoptedConnection(const AdoptedConnection&) = delete;
  AdoptedConnection& operator=(const AdoptedConnection&) = delete;

 private:
  // Hands the handle over once; a later reconnect finds nothing to connect with.
  class Handover final : public pqxx::connectionpolicy {
   public:
    explicit Handover(ConnectionHandle adopted);
    handle do_startconnect(handle orig) override;

   private:
    ConnectionHandle handle_;
  };

  Handover policy_;
};

}  // namespace sorlen::infrastructure::database
