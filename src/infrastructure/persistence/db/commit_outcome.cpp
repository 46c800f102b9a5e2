#include "infrastructure/persistence/db/commit_outcome.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>

#include "infrastructure/persistence/db/pool_dbtx.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// A restarted server takes a few seconds to accept connections again.
constexpr std::chrono::seconds kOutcomeWait{30};
constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{1000};
// The server's SQLSTATE for an id it never recorded (lost before reaching its log in a crash).
constexpr std::string_view kInvalidParameter = "22023";

// Sleeps for `pause` or until ctx ends, whichever is first; false when ctx has ended.
bool Pause(const base::Context& ctx, std::chrono::milliseconds pause) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (!ctx.Done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(20)));
  }
  return !ctx.Done();
}

}  // namespace

base::Result<bool> WasCommitted(const base::Context& ctx, database::Pool& pool, const std::string& xid) {
  const base::Context bounded = ctx.Deadline() ? ctx : ctx.WithTimeout(kOutcomeWait);
  PoolDBTX on_pool(pool.shared_from_this());
  auto pause = kFirstPause;
  base::Error last("no answer yet", base::ErrorKind::Database);
  do {
    auto status = on_pool.QueryRow(bounded, "SELECT pg_xact_status($1::xid8)", {Arg(xid)});
    if (status) {
      const auto text = status->NullText(0);
      if (!text) return base::Fail("the server no longer knows transaction " + xid, base::ErrorKind::Database);
      if (*text == "committed") return true;
      if (*text == "aborted") return false;
      last = base::Error("transaction " + xid + " is still " + *text, base::ErrorKind::Database);
    } else if (status.error().HasCode(kInvalidParameter)) {
      return false;
    } else {
      last = status.error();
    }
    pause = std::min(pause * 2, kLongestPause);
  } while (Pause(bounded, pause));
  return base::Fail(std::move(last));
}

}  // namespace sorlen::infrastructure::persistence::db
