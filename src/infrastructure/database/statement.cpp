#include "infrastructure/database/statement.h"

#include <mutex>
#include <pqxx/except>

#include "infrastructure/database/database_error.h"
#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::database {

// Shared with the timer and the cancel callback, which may still run after the statement
// ended: `active` under the mutex makes sure no cancel is sent once it has.
struct StatementGuard::Shared {
  std::mutex mutex;
  pqxx::connection* connection = nullptr;
  bool active = true;
  Reason reason = Reason::None;

  void Cancel(Reason why) {
    std::lock_guard lock(mutex);
    if (!active || reason != Reason::None) return;
    reason = why;
    try {
      connection->cancel_query();
    } catch (const std::exception&) {
      // The statement then runs to its end; the caller still learns the context's state.
    }
  }
};

StatementGuard::StatementGuard(const base::Context& ctx, Lease& lease)
    : ctx_(ctx), lease_(lease), shared_(std::make_shared<Shared>()) {
  shared_->connection = &lease_.Connection();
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
  {
    std::lock_guard lock(shared_->mutex);
    shared_->active = false;
  }
  if (timer_) lease_.pool_->deadlines_.Disarm(*timer_);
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
    if (stopped_by_cancel) {
      return reason == Reason::Deadline ? base::DeadlineExceededError() : base::CanceledError();
    }
    lease_.Discard();
  }
  return ToError(failure);
}

}  // namespace sorlen::infrastructure::database
