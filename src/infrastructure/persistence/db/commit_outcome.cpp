#include "infrastructure/persistence/db/commit_outcome.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <pqxx/nontransaction>

#include "infrastructure/database/statement.h"
#include "infrastructure/persistence/db/pool_dbtx.h"

namespace sorlen::infrastructure::persistence::db {

namespace {

// A restarted server takes a few seconds to accept connections again.
constexpr std::chrono::seconds kOutcomeWait{30};
constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{1000};
// The server's SQLSTATE for an id it never recorded (lost before reaching its log in a crash).
constexpr std::string_view kInvalidParameter = "22023";
// The server's current run: a restart moves its start time, and the recovery after a backend's
// crash (which keeps the start time) resets its WAL statistics.
constexpr std::string_view kServerRun =
    "(SELECT pg_postmaster_start_time()::text || ' ' || coalesce(stats_reset::text, '') FROM pg_stat_wal)";
const std::string kMarkQuery = "SELECT pg_current_xact_id_if_assigned()::text, " + std::string(kServerRun);
const std::string kOutcomeQuery = "SELECT pg_xact_status($1::xid8), " + std::string(kServerRun) + " = $2";

// Sleeps for `pause` or until ctx ends, whichever is first; false when ctx has ended.
bool Pause(const base::Context& ctx, std::chrono::milliseconds pause) {
  const auto until = std::chrono::steady_clock::now() + pause;
  while (!ctx.Done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(20)));
  }
  return !ctx.Done();
}

}  // namespace

base::Result<std::optional<CommitMark>> CurrentCommitMark(const base::Context& ctx, database::Lease& lease) {
  return database::RunStatement(ctx, lease, [&]() -> std::optional<CommitMark> {
    const auto row = pqxx::nontransaction(lease.Connection()).exec1(kMarkQuery);
    if (row[0].is_null()) return std::nullopt;
    return CommitMark{row[0].as<std::string>(), row[1].as<std::string>(), std::nullopt};
  });
}

base::Result<bool> WasCommitted(const base::Context& ctx, database::Pool& pool, const CommitMark& mark) {
  const base::Context bounded = ctx.Deadline() ? ctx : ctx.WithTimeout(kOutcomeWait);
  PoolDBTX on_pool(pool.shared_from_this());
  auto pause = kFirstPause;
  base::Error last("no answer yet", base::ErrorKind::Database);
  do {
    auto status = on_pool.QueryRow(bounded, kOutcomeQuery, {Arg(mark.xid), Arg(mark.server_run)});
    if (status) {
      const auto text = status->NullText(0);
      if (!text) return base::Fail("the server no longer knows transaction " + mark.xid, base::ErrorKind::Database);
      if (status->Bool(1)) {
        if (*text == "committed") return true;
        if (*text == "aborted") return false;
        last = base::Error("transaction " + mark.xid + " is still " + *text, base::ErrorKind::Database);
      } else if (mark.witness) {
        // Ours ended with the crash, so what it wrote is there now or never will be. It is
        // looked for only now: before the restart it might still have been committing.
        auto found = on_pool.QueryRow(bounded, mark.witness->sql, mark.witness->args);
        if (found) return found->Bool(0);
        last = found.error();
      } else if (*text == "committed") {
        // Had ours committed, its id would not have been handed out again, so only "committed"
        // leaves doubt (ours, or a later one given the same id).
        return base::Fail("the server crashed or restarted after transaction " + mark.xid +
                              " began; its id may belong to a later transaction",
                          base::ErrorKind::Database);
      } else {
        return false;
      }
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
