#pragma once

#include <memory>
#include <pqxx/connection_base>

#include "infrastructure/database/session.h"

namespace sorlen::infrastructure::database {

class Pool;
class StatementGuard;

// A pooled connection on loan to one task, given back when the lease ends. Run statements on
// it through RunStatement so the caller's deadline and cancellation reach the server.
class Lease {
 public:
  Lease() = default;
  Lease(Lease&& other) noexcept;
  Lease& operator=(Lease&& other) noexcept;
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  ~Lease();

  explicit operator bool() const { return session_ != nullptr; }
  pqxx::connection_base& Connection() { return session_->Connection(); }

  // Closes the connection when it goes back instead of reusing it: it broke, or it may be
  // left in a state the next user must not inherit.
  void Discard() { discard_ = true; }
  // Gives the connection back now rather than at the end of the scope.
  void Release();

 private:
  friend class Pool;
  friend class StatementGuard;
  Lease(std::shared_ptr<Pool> pool, std::unique_ptr<Session> session);

  std::shared_ptr<Pool> pool_;
  std::unique_ptr<Session> session_;
  bool discard_ = false;
};

}  // namespace sorlen::infrastructure::database
