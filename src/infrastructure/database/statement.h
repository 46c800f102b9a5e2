#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/deadline_watch.h"
#include "infrastructure/database/lease.h"
#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::database {

// Holds a running statement to its context: at the deadline, or when the context is
// canceled, the server is asked to cancel it (no session setting is changed, so nothing
// leaks into the next use of the connection). A server that has not ended the statement
// shortly after has the connection's socket shut down, so the caller returns whatever the
// server does. Use it through RunStatement.
class StatementGuard {
 public:
  StatementGuard(const base::Context& ctx, Lease& lease);
  ~StatementGuard();
  StatementGuard(const StatementGuard&) = delete;
  StatementGuard& operator=(const StatementGuard&) = delete;

  // Arms the deadline and the cancellation; fails without running anything when the
  // context has already ended.
  base::Status Begin();
  // The statement returned normally.
  void Succeeded();
  // The statement threw: its error value, the context's error when our cancel or our
  // shutting of the socket stopped it.
  base::Error Failed(const std::exception_ptr& failure);

 private:
  enum class Reason { None, Deadline, Canceled };
  struct Shared;
  struct Outcome {
    Reason reason = Reason::None;
    bool severed = false;
    // No cancel of ours can reach the server any more.
    bool settled = true;
  };

  Outcome Stop();

  const base::Context& ctx_;
  Lease& lease_;
  std::shared_ptr<Shared> shared_;
  std::optional<DeadlineWatch::Id> timer_;
  base::CancelRegistration registration_;
  std::optional<Outcome> stopped_;
};

// Runs fn (which uses lease.Connection(): one statement, a transaction's BEGIN or COMMIT,
// or a few statements that end together) under ctx. A deadline or cancellation stops it on
// the server and yields "context deadline exceeded" (IsDeadline) or "context canceled"
// (IsCanceled), within about a second even when the server hangs; other failures become error
// values through ToError. A connection that broke, or that may still receive a late cancel,
// is discarded when the lease ends.
template <typename Fn>
auto RunStatement(const base::Context& ctx, Lease& lease, Fn&& fn) -> base::Result<std::invoke_result_t<Fn&>> {
  using T = std::invoke_result_t<Fn&>;
  StatementGuard guard(ctx, lease);
  if (auto ready = guard.Begin(); !ready) return std::unexpected(ready.error());
  try {
    if constexpr (std::is_void_v<T>) {
      fn();
      guard.Succeeded();
      return {};
    } else {
      T value = fn();
      guard.Succeeded();
      return value;
    }
  } catch (...) {
    return std::unexpected(guard.Failed(std::current_exception()));
  }
}

// The road of a statement outside a transaction: acquires a connection under ctx, runs
// fn(pqxx::connection_base&) on it as RunStatement does, and gives the connection back.
template <typename Fn>
auto RunOnPool(const base::Context& ctx, Pool& pool, Fn&& fn)
    -> base::Result<std::invoke_result_t<Fn&, pqxx::connection_base&>> {
  auto lease = pool.Acquire(ctx);
  if (!lease) return std::unexpected(lease.error());
  return RunStatement(ctx, *lease, [&] { return fn(lease->Connection()); });
}

}  // namespace sorlen::infrastructure::database
