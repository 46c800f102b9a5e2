/*
 * Gives each database test its own PostgreSQL database and drops it afterwards. A migrated one is
 * a copy of a template named after a hash of the migration scripts; the first request in a process
 * finds or builds that template under a server lock, and later requests reuse its name.
 * Administrative statements run in pqxx::nontransaction, because PostgreSQL refuses CREATE
 * DATABASE and DROP DATABASE inside a transaction block.
 */
#include "support/pg_test_database.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <pqxx/pqxx>
#include <random>
#include <stdexcept>
#include <vector>

#include "infrastructure/database/dsn.h"
#include "infrastructure/database/embedded_scripts.h"
#include "infrastructure/database/migration.h"
#include "infrastructure/database/migrator.h"

namespace sorlen::testing {

namespace db = infrastructure::database;

namespace {

constexpr char kTemplatePrefix[] = "sorlen_tmpl_";

// Adds an unset variable's name to `missing` instead of throwing, so one error can list them all,
// as in "PGHOST, PGPORT". A variable set to empty text counts as present.
std::string RequiredVariable(const char* name, std::string& missing) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    missing += missing.empty() ? name : std::string(", ") + name;
    return {};
  }
  return value;
}

std::string ConnInfoFor(const config::Config& config) {
  auto conninfo = db::ParseDSN(db::BuildDSN(config));
  if (!conninfo) throw std::runtime_error("test database settings do not parse: " + conninfo.error().Message());
  return conninfo->text;
}

std::unique_ptr<pqxx::connection> Open(const config::Config& config) {
  return std::make_unique<pqxx::connection>(ConnInfoFor(config));
}

// Fills sixteen digits from the right, keeping leading zeros: 0xAB becomes "00000000000000ab".
std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  for (auto it = text.rbegin(); it != text.rend(); ++it, value >>= 4) *it = kDigits[value & 0xF];
  return text;
}

// Changes whenever a script's name or text changes, so each set of scripts gets its own template.
std::uint64_t ScriptsHash() {
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](std::string_view text) {
    for (unsigned char c : text) {
      hash ^= c;
      hash *= 1099511628211ULL;
    }
    // Ends each text as a zero byte would, so "ab" then "c" is not the same input as "a" then
    // "bc".
    hash *= 1099511628211ULL;
  };
  // Changing this text renames the template even when the scripts stay the same.
  mix("sorlen test template 1");
  for (const auto& file : db::EmbeddedScriptFiles()) {
    mix(file.name);
    mix(file.sql);
  }
  return hash;
}

// The counter separates databases within a process, the pid and salt those of different processes.
// The salt has 32 random bits, so the first eight of its sixteen hex digits are zeros and are cut
// off.
std::string UniqueName() {
  static std::atomic<int> counter{0};
  static const std::uint64_t process_salt = std::random_device{}();
  return "sorlen_test_" + std::to_string(getpid()) + "_" + std::to_string(counter.fetch_add(1)) + "_" +
         Hex(process_salt).substr(8);
}

void DropStaleTemplates(pqxx::connection& admin, const std::string& current) {
  std::vector<std::string> stale;
  // The escaped underscores match literally; a bare one in LIKE matches any character. Names are
  // collected first, so each statement below starts with no other transaction object open on the
  // connection.
  for (const auto& row : pqxx::nontransaction(admin).exec_params(
           "SELECT datname FROM pg_database WHERE datname LIKE 'sorlen\\_tmpl\\_%' AND datname <> $1", current)) {
    stale.push_back(row[0].as<std::string>());
  }
  for (const auto& name : stale) {
    try {
      // PostgreSQL refuses to drop a database while it is marked as a template.
      pqxx::nontransaction(admin).exec("ALTER DATABASE " + admin.quote_name(name) + " WITH IS_TEMPLATE false");
      pqxx::nontransaction(admin).exec("DROP DATABASE " + admin.quote_name(name));
    } catch (const std::exception&) {
      // Still copied by a test process of an older build; a later run removes it.
    }
  }
}

// Holds a server-wide advisory lock so only one test process builds a given template.
class TemplateLock {
 public:
  // Blocks until the lock is free. The lock belongs to the session of `admin`, so that connection
  // must outlive this object.
  TemplateLock(pqxx::connection& admin, std::int64_t key) : admin_(admin), key_(key) {
    pqxx::nontransaction(admin_).exec_params("SELECT pg_advisory_lock($1)", key_);
  }
  ~TemplateLock() {
    try {
      pqxx::nontransaction(admin_).exec_params("SELECT pg_advisory_unlock($1)", key_);
    } catch (const std::exception&) {
    }
  }
  TemplateLock(const TemplateLock&) = delete;
  TemplateLock& operator=(const TemplateLock&) = delete;

 private:
  pqxx::connection& admin_;
  std::int64_t key_;
};

std::string BuildTemplate() {
  const std::uint64_t hash = ScriptsHash();
  const std::string name = kTemplatePrefix + Hex(hash);
  auto admin = Open(TestServerConfig());
  TemplateLock lock(*admin, static_cast<std::int64_t>(hash));
  const auto quoted = admin->quote_name(name);

  // Looked up only once the lock is held: a process that waited here finds the template finished
  // by the one before it and returns at once.
  const auto found = pqxx::nontransaction(*admin).exec_params("SELECT datistemplate FROM pg_database WHERE datname = $1", name);
  if (!found.empty() && found[0][0].as<bool>()) return name;
  // Not marked as a template: left half-built by a process that failed.
  if (!found.empty()) pqxx::nontransaction(*admin).exec("DROP DATABASE " + quoted + " WITH (FORCE)");
  pqxx::nontransaction(*admin).exec("CREATE DATABASE " + quoted);

  auto settings = TestServerConfig();
  settings.Database.Name = name;
  auto scripts = db::EmbeddedMigrations();
  auto migrated = scripts ? db::RunMigrations(db::ConnInfo{ConnInfoFor(settings)}, std::move(*scripts))
                          : base::Status(std::unexpected(scripts.error()));
  if (!migrated) {
    pqxx::nontransaction(*admin).exec("DROP DATABASE " + quoted + " WITH (FORCE)");
    throw std::runtime_error("migrating the template database failed: " + migrated.error().Message());
  }
  // The template mark comes last because the lookup above takes it as proof that every script ran.
  // Refusing connections keeps sessions out, since PostgreSQL cannot copy a database that others
  // are connected to.
  pqxx::nontransaction(*admin).exec("ALTER DATABASE " + quoted + " WITH ALLOW_CONNECTIONS false IS_TEMPLATE true");
  DropStaleTemplates(*admin, name);
  return name;
}

// The exception is caught inside call_once, which would otherwise run the build again on the next
// call. After a failure, each later test throws the stored message without another attempt.
const std::string& MigratedTemplate() {
  static std::once_flag once;
  static std::string name;
  static std::string failure;
  std::call_once(once, [] {
    try {
      name = BuildTemplate();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  if (!failure.empty()) throw std::runtime_error(failure);
  return name;
}

}  // namespace

config::Config TestServerConfig() {
  std::string missing;
  config::Config config;
  auto& database = config.Database;
  database.Host = RequiredVariable("PGHOST", missing);
  const std::string port = RequiredVariable("PGPORT", missing);
  database.User = RequiredVariable("PGUSER", missing);
  database.Password = RequiredVariable("PGPASSWORD", missing);
  if (!missing.empty()) {
    throw std::runtime_error("database tests need a PostgreSQL server named by PGHOST, PGPORT, PGUSER and "
                             "PGPASSWORD; missing: " + missing);
  }
  const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), database.Port);
  // Both checks are needed: "5432x" parses as 5432 without an error code, but leaves `ptr` short
  // of the end.
  if (ec != std::errc() || ptr != port.data() + port.size()) throw std::runtime_error("PGPORT is not a number: " + port);
  database.Name = "postgres";
  database.SSLMode = "disable";
  database.TimeZone = "America/Guayaquil";
  return config;
}

// Opens a connection for this call alone, so no session setting carries over to the next.
void AdminExec(const std::string& sql) {
  auto admin = Open(TestServerConfig());
  pqxx::nontransaction(*admin).exec(sql);
}

TestDatabase::TestDatabase() : name_(UniqueName()) {
  auto admin = Open(TestServerConfig());
  pqxx::nontransaction(*admin).exec("CREATE DATABASE " + admin->quote_name(name_));
}

TestDatabase::TestDatabase(const std::string& template_name) : name_(UniqueName()) {
  auto admin = Open(TestServerConfig());
  pqxx::nontransaction(*admin).exec("CREATE DATABASE " + admin->quote_name(name_) + " TEMPLATE " +
                                    admin->quote_name(template_name));
}

TestDatabase::~TestDatabase() {
  try {
    // Quoting by hand is enough, as UniqueName yields only lower-case letters, digits and
    // underscores. FORCE ends connections a test left open, which would otherwise block the drop.
    AdminExec("DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
  } catch (const std::exception& e) {
    // An exception must not leave a destructor, so a failed drop is only reported.
    std::cerr << "could not drop test database " << name_ << ": " << e.what() << '\n';
  }
}

config::Config TestDatabase::Config() const {
  auto config = TestServerConfig();
  config.Database.Name = name_;
  return config;
}

std::unique_ptr<pqxx::connection> TestDatabase::Connect() const { return Open(Config()); }

// The template is ready before the base constructor starts copying it.
MigratedTestDatabase::MigratedTestDatabase() : TestDatabase(MigratedTemplate()) {}

}  // namespace sorlen::testing
