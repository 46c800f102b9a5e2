#include "infrastructure/database/statement.h"

#include <chrono>
#include <mutex>
#include <pqxx/except>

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
  std::mutex mutex;
  Session* session = nullptr;
  DeadlineWatch* watch = nullptr;
  bool active = true;
  Reason reason = Reason::None;
  bool severed = false;
  std::optional<DeadlineWatch::Id> sever_timer;

  void Cancel(Reason why) {
    std::lock_guard lock(mutex);
    if (!active || reason != Reason::None) return;
    reason = why;
    session->CancelInBackground();
    sever_timer =
        watch->Arm(DeadlineWatch::Clock::now() + kCancelGrace, [self = shared_from_this()] { self->Sever(); });
  }

  void Sever() {
    std::lock_guard lock(mutex);
    if (!active) return;
    severed = true;
    session->Sever();
  }
};

StatementGuard::StatementGuard(const base::Context& ctx, Lease& lease)
    : ctx_(ctx), lease_(lease), shared_(std::make_shared<Shared>()) {
  shared_->session = lease_.session_.get();
  shared_->watch = &lease_.pool_->deadlines_;
}

StatementGuard::~StatementGuard() { Stop(); }

base::Status StatementGuard::Begin() {
  if (auto live = ctx_.Check(); !live) return live;
  if (const auto deadline = ctx_.Deadline()) {
    timer_ = lease_.pool_->deadlines_.Arm(*deadline, [shared = shared_] { shared->Cancel(Reason::Deadline); });
  }
  registration_ = ctx_.OnCancel([shared = shared_] { shared->Cancel(Reason::Canceled); });
  if (auto live = ctx_.Check(); !live) {
    // A cancel may have gone out already; the connection must not meet it later.
    if (Stop() != Reason::None) lease_.Discard();
    return live;
  }
  return {};
}

StatementGuard::Reason StatementGuard::Stop() {
  if (stopped_) return shared_->reason;
  stopped_ = true;
  std::optional<DeadlineWatch::Id> sever_timer;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->active = false;
    sever_timer = shared_->sever_timer;
  }
  if (timer_) lease_.pool_->deadlines_.Disarm(*timer_);
  if (sever_timer) lease_.pool_->deadlines_.Disarm(*sever_timer);
  registration_ = base::CancelRegistration();
  return shared_->reason;
}

void StatementGuard::Succeeded() {
  // The statement ended before our cancel reached it: the server could still apply the
  // cancel to whatever runs next on this connection.
  if (Stop() != Reason::None) lease_.Discard();
}

base::Error StatementGuard::Failed(const std::exception_ptr& failure) {
  const Reason reason = Stop();
  bool stopped_by_cancel = false;
  try {
    std::rethrow_exception(failure);
  } catch (const pqxx::sql_error& e) {
    stopped_by_cancel = e.sqlstate() == "57014";
  } catch (const pqxx::broken_connection&) {
    lease_.Discard();
  } catch (...) {
  }
  if (reason != Reason::None) {
    if (!stopped_by_cancel) lease_.Discard();
    // After Stop nothing writes `severed` any more.
    if (stopped_by_cancel || shared_->severed) {
      return reason == Reason::Deadline ? base::DeadlineExceededError() : base::CanceledError();
    }
  }
  return ToError(failure);
}

}  // namespace sorlen::infrastructure::database
