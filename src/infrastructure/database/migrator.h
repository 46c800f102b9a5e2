#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "infrastructure/database/dsn.h"
#include "infrastructure/database/migration.h"
#include "infrastructure/database/pool.h"

namespace sorlen::infrastructure::database {

struct MigrationOptions {
  // How long to wait for another process's migration run to finish.
  std::chrono::milliseconds lock_wait = std::chrono::seconds(15);
  // Receives each warning a script raises, such as a feature the schema had to go without.
  std::function<void(const std::string&)> warn = nullptr;
};

// Brings the schema up to date with the scripts held inside the program, on a connection of
// its own made from the pool's settings.
base::Status RunMigrations(const Pool& pool, const MigrationOptions& options = {});

// The same with a given set of scripts: applies, in version order, every script above the
// version that `schema_migrations` records. Each script commits together with its version,
// so a script that fails or is cut short by a crash leaves none of its changes and the last
// completed version recorded clean, and runs again next time. Only a script that must run
// outside a transaction (RunsInTransaction) leaves its version dirty when it does not end.
base::Status RunMigrations(const ConnInfo& conninfo, std::vector<Migration> scripts,
                           const MigrationOptions& options = {});

// What stopped a migration run, told apart for the words and the step a person gets.
enum class MigrationFailure {
  kServerLost,   // the server could not be reached, or the connection broke during the run
  kBusy,         // another process's run held the lock for longer than the wait
  kDirty,        // a script that cannot be repeated by itself did not end earlier
  kNewerSchema,  // the database records a version that this program has no script for
  kScript,       // a script failed, and left none of its changes
};

// The failure that an error of RunMigrations reports.
MigrationFailure ClassifyMigrationFailure(const base::Error& error);

// The advisory-lock key that serialises migration runs on one database; every process of the
// program derives the same key for the same database name.
std::int64_t MigrationLockKey(std::string_view database);

}  // namespace sorlen::infrastructure::database
