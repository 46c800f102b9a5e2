#include "infrastructure/database/migration.h"

#include <algorithm>
#include <charconv>

namespace sorlen::infrastructure::database {

base::Result<Migration> MigrationFromFile(const ScriptFile& file) {
  constexpr std::string_view kSuffix = ".up.sql";
  const std::string_view name = file.name;
  const auto underscore = name.find('_');
  if (!name.ends_with(kSuffix) || underscore == std::string_view::npos || underscore == 0) {
    return base::Fail("unexpected migration file name \"" + std::string(name) + "\"");
  }
  Migration migration;
  const char* end = name.data() + underscore;
  const auto [ptr, ec] = std::from_chars(name.data(), end, migration.version);
  if (ec != std::errc() || ptr != end || migration.version < 0) {
    return base::Fail("unexpected migration file name \"" + std::string(name) + "\"");
  }
  migration.name = name.substr(underscore + 1, name.size() - underscore - 1 - kSuffix.size());
  migration.sql = file.sql;
  return migration;
}

bool RunsInTransaction(const Migration& migration) {
  return !std::string_view(migration.sql).starts_with("-- no transaction");
}

base::Status SortMigrations(std::vector<Migration>& migrations) {
  if (migrations.empty()) return base::Fail("no migration scripts");
  std::sort(migrations.begin(), migrations.end(),
            [](const Migration& a, const Migration& b) { return a.version < b.version; });
  const auto twice = std::adjacent_find(migrations.begin(), migrations.end(), [](const auto& a, const auto& b) {
    return a.version == b.version;
  });
  if (twice != migrations.end()) {
    return base::Fail("two migration scripts for version " + std::to_string(twice->version));
  }
  return {};
}

base::Result<std::vector<Migration>> MigrationsFromFiles(std::span<const ScriptFile> files) {
  std::vector<Migration> migrations;
  migrations.reserve(files.size());
  for (const auto& file : files) {
    auto migration = MigrationFromFile(file);
    if (!migration) return std::unexpected(migration.error());
    migrations.push_back(std::move(*migration));
  }
  if (auto sorted = SortMigrations(migrations); !sorted) return std::unexpected(sorted.error());
  return migrations;
}

base::Result<std::vector<Migration>> EmbeddedMigrations() { return MigrationsFromFiles(EmbeddedScriptFiles()); }

}  // namespace sorlen::infrastructure::database
