#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "base/context.h"
#include "base/error.h"
#include "infrastructure/database/canceller.h"
#include "infrastructure/database/deadline_watch.h"
#include "infrastructure/database/dsn.h"
#include "infrastructure/database/lease.h"
#include "infrastructure/database/session.h"

namespace sorlen::infrastructure::database {

struct PoolOptions {
  int max_connections = 10;
  int min_connections = 2;
  std::chrono::milliseconds max_lifetime = std::chrono::hours(1);
  // Only connections above the minimum are closed for idling.
  std::chrono::milliseconds max_idle = std::chrono::minutes(30);
  std::chrono::milliseconds health_check_period = std::chrono::seconds(60);
  // A connection idle for longer is pinged before it is handed out: the server may have
  // dropped it since the last health check (a restart, say).
  std::chrono::milliseconds ping_after_idle = std::chrono::seconds(1);
};

struct PoolStats {
  int open = 0;  // idle, on loan, or being opened
  int idle = 0;
};

// The process's PostgreSQL connections, shared by every task. Connections are opened on
// demand up to the maximum; a background thread keeps the minimum open, replaces
// connections past their lifetime, closes long-idle ones above the minimum and pings the
// idle ones. Destroying the pool waits for a cancel request being sent to a server that
// does not answer it.
class Pool : public std::enable_shared_from_this<Pool> {
 public:
  static base::Result<std::shared_ptr<Pool>> Create(ConnInfo conninfo, PoolOptions options = {});
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // Waits for a free connection no longer than the context allows; its deadline or
  // cancellation ends the wait with the context's error.
  base::Result<Lease> Acquire(const base::Context& ctx);
  // Takes a connection and has the server answer one statement.
  base::Status Ping(const base::Context& ctx);
  // Closes idle connections now and the others as they come back; waiting and later
  // acquires fail. Harmless when repeated.
  void Close();

  PoolStats Stats() const;
  // For the migration run, which opens a connection of its own from the same settings.
  const ConnInfo& ConnectionInfo() const { return conninfo_; }

 private:
  friend class Lease;
  friend class StatementGuard;

  struct IdleSession {
    std::unique_ptr<Session> session;
    Session::Clock::time_point since;
  };

  Pool(ConnInfo conninfo, PoolOptions options);
  void Start();
  static base::Status Ping(const base::Context& ctx, Lease& lease);
  base::Result<std::unique_ptr<Session>> OpenSession(const base::Context& ctx) const;
  bool Expired(const Session& session, Session::Clock::time_point now) const;
  void Return(std::unique_ptr<Session> session, bool discard);
  void Maintain();
  void FillToMinimum(std::unique_lock<std::mutex>& lock);
  void CheckIdle(std::unique_lock<std::mutex>& lock);

  const ConnInfo conninfo_;
  const PoolOptions options_;
  DeadlineWatch deadlines_;
  Canceller cancels_;
  // Canceled by Close, so that a background open does not hold the close up.
  const base::Context lifetime_ = base::Context::Background().WithCancel();

  mutable std::mutex mutex_;
  std::condition_variable returned_;     // wakes tasks waiting in Acquire
  std::condition_variable maintenance_;  // wakes the background thread
  std::deque<IdleSession> idle_;         // most recently returned at the back
  int open_ = 0;
  bool closed_ = false;
  bool refill_ = false;

  std::mutex close_mutex_;
  std::thread maintainer_;
};

}  // namespace sorlen::infrastructure::database
