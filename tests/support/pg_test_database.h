#pragma once

#include <memory>
#include <pqxx/connection>
#include <string>

#include "config/config.h"

namespace sorlen::testing {

// The PostgreSQL server of the test command (PGHOST, PGPORT, PGUSER, PGPASSWORD) as a
// configuration aimed at its maintenance database "postgres". Throws, failing the test
// loudly, when a variable is missing: database tests never skip silently.
config::Config TestServerConfig();

// Runs statements as the server's administrator in the maintenance database.
void AdminExec(const std::string& sql);

// A fresh, uniquely named empty database, dropped (connections and all) at the end.
class TestDatabase {
 public:
  TestDatabase();
  virtual ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& Name() const { return name_; }
  // The server's settings aimed at this database; sslmode "disable", time zone
  // "America/Guayaquil".
  config::Config Config() const;
  // A plain connection as the administrator, for setting up and checking rows.
  std::unique_ptr<pqxx::connection> Connect() const;

 protected:
  // A copy of the given template database instead of an empty one.
  explicit TestDatabase(const std::string& template_name);

 private:
  std::string name_;
};

// A fresh database at the schema of the scripts held inside the program. The scripts run once
// per server and set of scripts into a template database, which every test then copies.
class MigratedTestDatabase : public TestDatabase {
 public:
  MigratedTestDatabase();
};

}  // namespace sorlen::testing
