#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>

#include "base/context.h"
#include "infrastructure/database/dsn.h"
#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/unit_of_work.h"
#include "support/long_wait.h"
#include "support/pg_test_database.h"

namespace sorlen::testing {

inline std::shared_ptr<infrastructure::database::Pool> OpenPool(const config::Config& config,
                                                                infrastructure::database::PoolOptions options = {}) {
  auto conninfo = infrastructure::database::ParseDSN(infrastructure::database::BuildDSN(config));
  if (!conninfo) throw std::runtime_error(conninfo.error().Message());
  auto pool = infrastructure::database::Pool::Create(*conninfo, options);
  if (!pool) throw std::runtime_error(pool.error().Message());
  return *pool;
}

// A fresh migrated database per test, its pool, the root unit of work over it and an
// administrator's connection for arranging and checking rows behind the repositories' back.
class PersistenceTest : public ::testing::Test {
 protected:
  // The first column of the first row as text; "NULL" for NULL, "" for no row.
  std::string Scalar(const std::string& sql) {
    const auto rows = pqxx::nontransaction(*admin_).exec(sql);
    if (rows.empty()) return {};
    return rows[0][0].is_null() ? "NULL" : rows[0][0].as<std::string>();
  }
  void Run(const std::string& sql) { pqxx::nontransaction(*admin_).exec(sql); }

  // How many statements of this database wait on a lock now.
  int LockWaiters() {
    return std::stoi(Scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                            "AND wait_event_type = 'Lock'"));
  }
  // How many of them wait for the lock on one row: the row of `table` whose id is `id`, as
  // committed now. A session waiting for a row holds, or waits for, the lock on that row's
  // tuple while it waits for the holder's transaction; a wait for any other lock is not counted.
  int RowLockWaiters(const std::string& table, std::int64_t id) {
    return std::stoi(Scalar(
        "SELECT count(DISTINCT l.pid) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid, "
        "(SELECT ctid::text::point AS at FROM " + table + " WHERE id = " + std::to_string(id) + ") AS target "
        "WHERE a.datname = current_database() AND a.wait_event_type = 'Lock' AND l.locktype = 'tuple' "
        "AND l.relation = '" + table + "'::regclass AND l.page = target.at[0]::int AND l.tuple = target.at[1]::int"));
  }

  // Polls the server (no timing is asserted) until `count` statements of this database wait on
  // a lock; gives up after a generous bound so a fault fails the test instead of hanging it.
  bool WaitForLockWaiters(int count = 1) {
    return Eventually([&] { return LockWaiters() >= count; });
  }
  // The same for the waiters on one row (RowLockWaiters): a session that waits for another
  // lock, say the next number of a series, does not count.
  bool WaitForRowLockWaiters(const std::string& table, std::int64_t id, int count = 1) {
    return Eventually([&] { return RowLockWaiters(table, id) >= count; });
  }

  MigratedTestDatabase db_;
  std::shared_ptr<infrastructure::database::Pool> pool_ = OpenPool(db_.Config());
  std::unique_ptr<infrastructure::persistence::UnitOfWorkImpl> uow_ = infrastructure::persistence::NewUnitOfWork(pool_);
  std::unique_ptr<pqxx::connection> admin_ = db_.Connect();
  base::Context ctx_;
};

}  // namespace sorlen::testing
