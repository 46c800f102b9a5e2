#include "infrastructure/database/open_session.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace sorlen::infrastructure::database {

namespace {

// Bounds a connection attempt that no deadline bounds (libpq waits for TCP otherwise).
constexpr std::chrono::seconds kDefaultConnectTimeout{10};

std::string WithConnectTimeout(const std::string& conninfo, std::chrono::seconds timeout) {
  // libpq takes whole seconds and treats anything below 2 as 2.
  const auto seconds = std::max<std::chrono::seconds::rep>(timeout.count(), 2);
  return conninfo + " connect_timeout='" + std::to_string(seconds) + "'";
}

struct Opening {
  std::mutex mutex;
  std::condition_variable done;
  std::optional<base::Result<std::unique_ptr<Session>>> result;
  bool abandoned = false;
};

}  // namespace

base::Result<std::unique_ptr<Session>> OpenSession(const base::Context& ctx, const std::string& conninfo) {
  if (auto live = ctx.Check(); !live) return std::unexpected(live.error());
  auto timeout = kDefaultConnectTimeout;
  if (const auto remaining = ctx.Remaining()) {
    // libpq's own time-out, in whole seconds, would race the deadline: one second more lets
    // the deadline end the wait, and still ends the attempt left behind.
    timeout = std::min(timeout, std::chrono::ceil<std::chrono::seconds>(*remaining) + std::chrono::seconds(1));
  }
  auto opening = std::make_shared<Opening>();
  try {
    std::thread([opening, text = WithConnectTimeout(conninfo, timeout)] {
      auto opened = Session::Open(text);
      std::lock_guard lock(opening->mutex);
      // A late session closes when `opened` goes, after the lock.
      if (opening->abandoned) return;
      opening->result.emplace(std::move(opened));
      opening->done.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    return base::Fail(e.what());
  }
  auto registration = ctx.OnCancel([opening] {
    std::lock_guard lock(opening->mutex);
    opening->done.notify_all();
  });
  const auto deadline = ctx.Deadline();
  std::unique_lock lock(opening->mutex);
  while (!opening->result && !ctx.Done()) {
    if (deadline) {
      opening->done.wait_until(lock, *deadline);
    } else {
      opening->done.wait(lock);
    }
  }
  // A failure that lands once the context has ended is reported as the context's end.
  if (opening->result && (opening->result->has_value() || !ctx.Done())) return std::move(*opening->result);
  opening->abandoned = true;
  return std::unexpected(ctx.Check().error());
}

}  // namespace sorlen::infrastructure::database
