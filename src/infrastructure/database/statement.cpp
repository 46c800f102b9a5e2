#include "infrastructure/database/statement.h"

#include <chrono>
#include <mutex>
#include <pqxx/except>

#include "infrastructure/database/canceller.h"
#include "infrastructure/database/database_error.h"
#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::database {

namespace {

// How long a canceled statement may take to end before its socket is shut down. A server
// that answers ends it within milliseconds.
constexpr std::chrono::milliseconds kCancelGrace{500};

}  // namespace

// Shared with the timers and the cancel callback, which may still run after the statement
// ended: `active` under the mutex makes sure nothing touches the session once it has.
struct StatementGuard::Shared : std::enable_shared_from_this<Shared> {
  Shared(Session& s, DeadlineWatch& w, Canceller& c) : session(s), watch(w), canceller(c) {}

  std::mutex mutex;
  Session& session;
  DeadlineWatch& watch;
  Canceller& canceller;
  bool active = true;
  Reason reason = Reason::None;
  bool severed = false;
  std::optional<Canceller::Id> cancel;
  std::optional<DeadlineWatch::Id> sever_timer;

  void Cancel(Reason why) {
    std::lock_guard lock(mutex);
    if (!active || reason != Reason::None) return;
    reason = why;
    cancel = canceller.Send(session.Cancel());
    sever_timer = watch.Arm(DeadlineWatch::Clock::now() + kCancelGrace, [self = shared_from_this()] { self->Sever(); });
  }

  void Sever() {
    std::lock_guard lock(mutex);
    if (!active) return;
    severed = true;
    session.Sever();
  }
};

StatementGuard::StatementGuard(const base::Context& ctx, Lease& lease)
    : ctx_(ctx),
      lease_(lease),
      shared_(std::make_shared<Shared>(*lease.session_, lease.pool_->deadlines_, lease.pool_->cancels_)) {}

StatementGuard::~StatementGuard() { Stop(); }

base::Status StatementGuard::Begin() {
  if (auto live = ctx_.Check(); !live) return live;
  if (const auto deadline = ctx_.Deadline()) {
    timer_ = shared_->watch.Arm(*deadline, [shared = shared_] { shared->Cancel(Reason::Deadline); });
  }
  registration_ = ctx_.OnCancel([shared = shared_] { shared->Cancel(Reason::Canceled); });
  if (auto live = ctx_.Check(); !live) {
    // A cancel may have gone out already; the connection must not meet it later.
    if (Stop().reason != Reason::None) lease_.Discard();
    return live;
  }
  return {};
}

StatementGuard::Outcome StatementGuard::Stop() {
  if (stopped_) return *stopped_;
  Outcome outcome;
  std::optional<Canceller::Id> cancel;
  std::optional<DeadlineWatch::Id> sever_timer;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->active = false;
    outcome.reason = shared_->reason;
    outcome.severed = shared_->severed;
    cancel = shared_->cancel;
    sever_timer = shared_->sever_timer;
  }
  if (timer_) shared_->watch.Disarm(*timer_);
  if (sever_timer) shared_->watch.Disarm(*sever_timer);
  registration_ = base::CancelRegistration();
  if (cancel) outcome.settled = shared_->canceller.Withdraw(*cancel);
  stopped_ = outcome;
  return outcome;
}

void StatementGuard::Succeeded() {
  // The statement ended before our cancel reached it: the server could still apply the
  // cancel to whatever runs next on this connection.
  if (Stop().reason != Reason::None) lease_.Discard();
}

base::Error StatementGuard::Failed(const std::exception_ptr& failure) {
  const Outcome outcome = Stop();
  bool stopped_by_cancel = false;
  try {
    std::rethrow_exception(failure);
  } catch (const pqxx::sql_error& e) {
    stopped_by_cancel = e.sqlstate() == "57014";
  } catch (const pqxx::broken_connection&) {
    lease_.Discard();
  } catch (...) {
  }
  if (outcome.reason == Reason::None) return ToError(failure);
  // Kept only when our cancel ended the statement and no part of it can arrive later.
  if (!stopped_by_cancel || !outcome.settled) lease_.Discard();
  if (stopped_by_cancel || outcome.severed) {
    return outcome.reason == Reason::Deadline ? base::DeadlineExceededError() : base::CanceledError();
  }
  return ToError(failure);
}

}  // namespace sorlen::infrastructure::database
