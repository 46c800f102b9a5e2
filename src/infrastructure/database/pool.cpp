/*
 * Lends database sessions to callers and takes them back, keeping their number within the maximum.
 * `mutex_` guards the idle queue, the flags and `open_`; a session taken out of the queue stays
 * counted in `open_` until someone gives up its slot. Acquire pops an idle session or opens a new
 * one, Return queues it again or drops it, and a background thread refills and checks the queue.
 * Connecting, pinging and closing run with the mutex released.
 */
#include "infrastructure/database/pool.h"

#include <pqxx/nontransaction>
#include <utility>
#include <vector>

#include "infrastructure/database/statement.h"

namespace sorlen::infrastructure::database {

base::Result<std::shared_ptr<Pool>> Pool::Create(ConnInfo conninfo, PoolOptions options) {
  if (options.max_connections < 1 || options.min_connections < 0 ||
      options.min_connections > options.max_connections) {
    return base::Fail("invalid pool size");
  }
  try {
    std::shared_ptr<Pool> pool(new Pool(std::move(conninfo), options));
    pool->Start();
    return pool;
  } catch (const std::exception& e) {
    return base::Fail(e.what());
  }
}

Pool::Pool(ConnInfo conninfo, PoolOptions options) : conninfo_(std::move(conninfo)), options_(options) {}

void Pool::Start() { maintainer_ = std::thread([this] { Maintain(); }); }

Pool::~Pool() { Close(); }

void Pool::Close() {
  // Held through the join, so a second caller returns only once the first has stopped the
  // background thread.
  std::lock_guard close_lock(close_mutex_);
  std::deque<IdleSession> idle;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    idle.swap(idle_);
    // Sessions on loan keep their count until Return drops it: with 5 open and 2 idle, 3 remain
    // counted here.
    open_ -= static_cast<int>(idle.size());
  }
  lifetime_.Cancel();
  returned_.notify_all();
  maintenance_.notify_all();
  if (maintainer_.joinable()) maintainer_.join();
}

PoolStats Pool::Stats() const {
  std::lock_guard lock(mutex_);
  return PoolStats{open_, static_cast<int>(idle_.size())};
}

base::Result<std::unique_ptr<Session>> Pool::OpenSession(const base::Context& ctx) const {
  return Session::Open(ctx, conninfo_.text);
}

bool Pool::Expired(const Session& session, Session::Clock::time_point now) const {
  return now - session.OpenedAt() >= options_.max_lifetime;
}

base::Result<Lease> Pool::Acquire(const base::Context& ctx) {
  if (auto live = ctx.Check(); !live) return std::unexpected(live.error());
  // Registered before the pool's lock is taken: a context canceled already calls back at once.
  auto registration = ctx.OnCancel([weak = weak_from_this()] {
    if (auto pool = weak.lock()) {
      // Notifying under the mutex keeps the wake-up from falling between a waiter's check of its
      // context and its wait, where it would be lost.
      std::lock_guard lock(pool->mutex_);
      pool->returned_.notify_all();
    }
  });
  const auto deadline = ctx.Deadline();
  std::unique_lock lock(mutex_);
  while (true) {
    if (closed_) return base::Fail("closed pool");
    if (auto live = ctx.Check(); !live) return std::unexpected(live.error());
    if (!idle_.empty()) {
      auto [session, since] = std::move(idle_.back());
      idle_.pop_back();
      const auto now = Session::Clock::now();
      if (Expired(*session, now)) {
        // The slot is given up before the slow close; the loop then starts over, since the queue
        // and `closed_` may have changed while unlocked.
        --open_;
        refill_ = true;
        maintenance_.notify_all();
        lock.unlock();
        session.reset();
        lock.lock();
        continue;
      }
      Lease lease(shared_from_this(), std::move(session));
      if (now - since < options_.ping_after_idle) return lease;
      lock.unlock();
      // A failed ping under a live context condemns just this session, so the search goes on; once
      // the context has ended, another try could not succeed.
      if (auto alive = Ping(ctx, lease); alive || ctx.Done()) {
        if (!alive) return std::unexpected(alive.error());
        return lease;
      }
      lease.Discard();
      lease.Release();
      lock.lock();
      continue;
    }
    if (open_ < options_.max_connections) {
      // Reserved before unlocking, so that parallel callers cannot overshoot: at 9 of 10, one
      // caller opens the tenth and the next waits.
      ++open_;
      lock.unlock();
      auto opened = OpenSession(ctx);
      if (!opened) {
        lock.lock();
        --open_;
        returned_.notify_all();
        return std::unexpected(opened.error());
      }
      return Lease(shared_from_this(), std::move(*opened));
    }
    if (deadline) {
      returned_.wait_until(lock, *deadline);
    } else {
      returned_.wait(lock);
    }
  }
}

base::Status Pool::Ping(const base::Context& ctx) {
  return RunOnPool(ctx, *this, [](pqxx::connection_base& c) { pqxx::nontransaction(c).exec("SELECT 1"); });
}

base::Status Pool::Ping(const base::Context& ctx, Lease& lease) {
  return RunStatement(ctx, lease, [&] { pqxx::nontransaction(lease.Connection()).exec("SELECT 1"); });
}

void Pool::Return(std::unique_ptr<Session> session, bool discard) {
  const bool keep = !discard && session->Connection().is_open() && !Expired(*session, Session::Clock::now());
  {
    std::lock_guard lock(mutex_);
    if (keep && !closed_) {
      idle_.push_back(IdleSession{std::move(session), Session::Clock::now()});
    } else {
      --open_;
      refill_ = true;
      maintenance_.notify_all();
    }
  }
  // A dropped session wakes waiters too, as its slot lets one of them open a new connection.
  returned_.notify_all();
  // A session not kept closes here, outside the lock.
}

void Pool::Maintain() {
  std::unique_lock lock(mutex_);
  auto next_check = Session::Clock::now() + options_.health_check_period;
  while (!closed_) {
    // Runs at start-up and again after each check. An early wake through `refill_` leaves
    // `next_check` alone: with a 60 s period, a drop at 20 s is refilled then and the check still
    // falls at 60 s.
    FillToMinimum(lock);
    maintenance_.wait_until(lock, next_check, [&] { return closed_ || refill_; });
    refill_ = false;
    if (closed_) break;
    if (Session::Clock::now() >= next_check) {
      CheckIdle(lock);
      next_check = Session::Clock::now() + options_.health_check_period;
    }
  }
}

// Opens connections up to the minimum; a failure waits for the next round.
void Pool::FillToMinimum(std::unique_lock<std::mutex>& lock) {
  while (!closed_ && open_ < options_.min_connections) {
    ++open_;
    lock.unlock();
    auto opened = OpenSession(lifetime_);
    lock.lock();
    if (!opened || closed_) {
      // Close subtracts only the sessions it finds queued, so one that was still being opened
      // gives back its own count here.
      --open_;
      if (opened) {
        lock.unlock();
        opened->reset();
        lock.lock();
      }
      return;
    }
    idle_.push_front(IdleSession{std::move(*opened), Session::Clock::now()});
    returned_.notify_all();
  }
}

// Takes the idle connections out while they are checked, so no task gets one mid-check.
void Pool::CheckIdle(std::unique_lock<std::mutex>& lock) {
  std::deque<IdleSession> checking;
  checking.swap(idle_);
  // How many may close for idling: 5 open with a minimum of 2 gives 3, so of four long-idle
  // sessions the first three close and the fourth is pinged instead. Expired and broken ones use
  // up this allowance too.
  int spare = open_ - options_.min_connections;
  lock.unlock();
  const auto now = Session::Clock::now();
  std::vector<IdleSession> healthy;
  int dropped = 0;
  for (auto& entry : checking) {
    bool keep = !Expired(*entry.session, now);
    if (keep && spare > 0 && now - entry.since >= options_.max_idle) keep = false;
    if (keep) {
      try {
        pqxx::nontransaction(entry.session->Connection()).exec("SELECT 1");
      } catch (const std::exception&) {
        keep = false;
      }
    }
    if (keep) {
      healthy.push_back(std::move(entry));
    } else {
      --spare;
      ++dropped;
      entry.session.reset();
    }
  }
  lock.lock();
  open_ -= dropped;
  // Close did not find these in the queue and left them counted, so their count goes here.
  if (closed_) {
    open_ -= static_cast<int>(healthy.size());
    lock.unlock();
    healthy.clear();
    lock.lock();
    return;
  }
  // They were idle longest, so they go in front of any returned meanwhile.
  for (auto it = healthy.rbegin(); it != healthy.rend(); ++it) idle_.push_front(std::move(*it));
  returned_.notify_all();
}

}  // namespace sorlen::infrastructure::database
