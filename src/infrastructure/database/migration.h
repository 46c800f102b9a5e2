#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "infrastructure/database/embedded_scripts.h"

namespace sorlen::infrastructure::database {

// One up-script: the version and name from its file name "<version>_<name>.up.sql".
struct Migration {
  std::int64_t version = 0;
  std::string name;
  std::string sql;
};

base::Result<Migration> MigrationFromFile(const ScriptFile& file);
// Whether the script may run inside a transaction together with its version record. A script
// whose first line starts with "-- no transaction" holds work that PostgreSQL refuses inside
// one (CREATE INDEX CONCURRENTLY, VACUUM, ...); it runs on its own under a dirty mark.
bool RunsInTransaction(const Migration& migration);
// Puts the set in ascending version order; fails on an empty set and on a version given twice.
base::Status SortMigrations(std::vector<Migration>& migrations);
// Every script file as a migration, sorted as SortMigrations does; also fails on a file name
// that does not read as a version.
base::Result<std::vector<Migration>> MigrationsFromFiles(std::span<const ScriptFile> files);
// The scripts held inside the program.
base::Result<std::vector<Migration>> EmbeddedMigrations();

}  // namespace sorlen::infrastructure::database
