#include "infrastructure/database/migrator.h"

#include <algorithm>
#include <optional>
#include <pqxx/errorhandler>
#include <pqxx/except>
#include <pqxx/nontransaction>
#include <pqxx/transaction>
#include <string>
#include <type_traits>

#include "infrastructure/database/database_error.h"
#include "infrastructure/database/session.h"

namespace sorlen::infrastructure::database {

namespace {

constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS public.schema_migrations (version BIGINT NOT NULL PRIMARY KEY, "
    "dirty BOOLEAN NOT NULL)";

constexpr std::string_view kLockTimeout = "timeout: can't acquire database lock";
constexpr std::string_view kDirty = "Dirty database version ";
constexpr std::string_view kNoMigration = "no migration found for version ";

// A broken connection raises no server error (no SQLSTATE); a server that shuts down or
// restarts answers with class 57P, and a lost connection with class 08.
bool ServerLost(const base::Error& root) {
  const std::string& state = root.Code();
  return root.Kind() == base::ErrorKind::Database &&
         (state.empty() || state.starts_with("08") || state.starts_with("57P"));
}

struct Recorded {
  std::int64_t version = 0;
  bool dirty = false;
};

// Runs one step of the run and turns its exceptions into an error value.
template <typename Fn>
auto Step(Fn&& fn) -> base::Result<std::invoke_result_t<Fn&>> {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&>>) {
      fn();
      return {};
    } else {
      return fn();
    }
  } catch (const std::exception& e) {
    return std::unexpected(ToError(e));
  }
}

// Holds the run's advisory lock and releases it whatever the outcome.
class RunLock {
 public:
  RunLock(pqxx::connection_base& connection, std::int64_t key) : connection_(connection), key_(key) {}
  ~RunLock() {
    if (!held_) return;
    try {
      pqxx::nontransaction(connection_).exec_params("SELECT pg_advisory_unlock($1)", key_);
    } catch (const std::exception&) {
      // Closing the connection right after releases it as well.
    }
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // lock_timeout bounds the wait on the server, and is reset at once so the scripts do not
  // run under it.
  base::Status Take(std::chrono::milliseconds wait) {
    const auto ms = std::max<std::chrono::milliseconds::rep>(wait.count(), 1);
    try {
      pqxx::nontransaction(connection_).exec("SET lock_timeout = " + std::to_string(ms));
      try {
        pqxx::nontransaction(connection_).exec_params("SELECT pg_advisory_lock($1)", key_);
        held_ = true;
      } catch (const pqxx::sql_error& e) {
        if (e.sqlstate() != "55P03") throw;
      }
      pqxx::nontransaction(connection_).exec("RESET lock_timeout");
    } catch (const std::exception& e) {
      return std::unexpected(ToError(e));
    }
    if (!held_) return base::Fail(std::string(kLockTimeout));
    return {};
  }

 private:
  pqxx::connection_base& connection_;
  std::int64_t key_;
  bool held_ = false;
};

// Hands the warnings the server sends while a script runs to the run's receiver, without the
// severity prefix and the line end.
class ScriptWarnings : public pqxx::errorhandler {
 public:
  ScriptWarnings(pqxx::connection_base& connection, const MigrationOptions& options)
      : pqxx::errorhandler(connection), warn_(options.warn) {}

  bool operator()(const char msg[]) noexcept override {
    constexpr std::string_view kPrefix = "WARNING:";
    std::string_view text(msg);
    if (!warn_ || !text.starts_with(kPrefix)) return false;
    text.remove_prefix(kPrefix.size());
    while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    try {
      warn_(std::string(text));
    } catch (...) {
      // A receiver that fails loses the warning, never the run.
    }
    return false;
  }

 private:
  const std::function<void(const std::string&)>& warn_;
};

// Replaces the version record within tx.
void RecordVersion(pqxx::transaction_base& tx, std::int64_t version, bool dirty) {
  tx.exec("DELETE FROM public.schema_migrations");
  tx.exec_params("INSERT INTO public.schema_migrations (version, dirty) VALUES ($1, $2)", version, dirty);
}

void SetVersion(pqxx::connection_base& connection, std::int64_t version, bool dirty) {
  pqxx::work tx(connection);
  RecordVersion(tx, version, dirty);
  tx.commit();
}

// The script and its version record commit together or not at all: a script that fails, or
// that a crash cuts short, leaves the last completed version clean and runs again next time.
void RunInTransaction(pqxx::connection_base& connection, const Migration& script) {
  pqxx::work tx(connection);
  tx.exec(script.sql);
  RecordVersion(tx, script.version, false);
  tx.commit();
}

// Work the server refuses inside a transaction cannot be undone with it: its dirty mark is
// committed first and stays when the script does not end, for a person to look at.
void RunUnderDirtyMark(pqxx::connection_base& connection, const Migration& script) {
  SetVersion(connection, script.version, true);
  pqxx::nontransaction(connection).exec(script.sql);
  SetVersion(connection, script.version, false);
}

base::Status Apply(pqxx::connection_base& connection, const std::vector<Migration>& scripts,
                   const MigrationOptions& options) {
  auto database = Step([&] { return pqxx::nontransaction(connection).exec1("SELECT current_database()")[0].as<std::string>(); });
  if (!database) return std::unexpected(database.error());
  RunLock lock(connection, MigrationLockKey(*database));
  if (auto taken = lock.Take(options.lock_wait); !taken) return taken;

  auto recorded = Step([&]() -> std::optional<Recorded> {
    pqxx::nontransaction tx(connection);
    tx.exec(kCreateTable);
    const auto rows = tx.exec("SELECT version, dirty FROM public.schema_migrations LIMIT 1");
    if (rows.empty()) return std::nullopt;
    return Recorded{rows[0][0].as<std::int64_t>(), rows[0][1].as<bool>()};
  });
  if (!recorded) return std::unexpected(recorded.error());

  if (*recorded) {
    const auto [version, dirty] = **recorded;
    if (dirty) return base::Fail(std::string(kDirty) + std::to_string(version) + ". Fix and force version.");
    bool known = false;
    for (const auto& script : scripts) known = known || script.version == version;
    if (!known) {
      return base::Fail(base::Error::Wrap(base::Error("file does not exist"),
                                          std::string(kNoMigration) + std::to_string(version)));
    }
  }

  for (const auto& script : scripts) {
    if (*recorded && script.version <= (*recorded)->version) continue;
    auto ran = Step([&] {
      ScriptWarnings warnings(connection, options);
      if (RunsInTransaction(script)) {
        RunInTransaction(connection, script);
      } else {
        RunUnderDirtyMark(connection, script);
      }
    });
    if (!ran) {
      return base::Wrap(ran.error(), "migration " + std::to_string(script.version) + "_" + script.name + " failed");
    }
  }
  return {};
}

}  // namespace

MigrationFailure ClassifyMigrationFailure(const base::Error& error) {
  const base::Error& root = error.Root();
  if (root.Message() == kLockTimeout) return MigrationFailure::kBusy;
  if (root.Message().starts_with(kDirty)) return MigrationFailure::kDirty;
  for (const base::Error* link = &error; link != nullptr; link = link->Cause()) {
    if (link->Message().starts_with(kNoMigration)) return MigrationFailure::kNewerSchema;
  }
  if (ServerLost(root)) return MigrationFailure::kServerLost;
  return MigrationFailure::kScript;
}

std::int64_t MigrationLockKey(std::string_view database) {
  // FNV-1a over a fixed label, the database and the version table.
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](std::string_view text) {
    for (unsigned char c : text) {
      hash ^= c;
      hash *= 1099511628211ULL;
    }
    hash ^= 0;
    hash *= 1099511628211ULL;
  };
  mix("sorlen migrations");
  mix(database);
  mix("public.schema_migrations");
  return static_cast<std::int64_t>(hash);
}

base::Status RunMigrations(const Pool& pool, const MigrationOptions& options) {
  auto scripts = EmbeddedMigrations();
  if (!scripts) return base::Wrap(scripts.error(), "failed to open migration source");
  return RunMigrations(pool.ConnectionInfo(), std::move(*scripts), options);
}

base::Status RunMigrations(const ConnInfo& conninfo, std::vector<Migration> scripts,
                           const MigrationOptions& options) {
  if (auto sorted = SortMigrations(scripts); !sorted) return base::Wrap(sorted.error(), "failed to open migration source");
  auto session = Session::Open(base::Context::Background(), conninfo.text);
  if (!session) return base::Wrap(session.error(), "failed to create migrate instance");
  if (auto applied = Apply((*session)->Connection(), scripts, options); !applied) {
    return base::Wrap(applied.error(), "failed to apply migrations");
  }
  return {};
}

}  // namespace sorlen::infrastructure::database
