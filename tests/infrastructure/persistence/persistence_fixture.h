#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <pqxx/pqxx>
#include <stdexcept>
#include <string>
#include <thread>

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

  // Polls the server (no timing is asserted) until `count` statements of this database wait on
  // a lock; gives up after a generous bound so a fault fails the test instead of hanging it.
  bool WaitForLockWaiters(int count = 1) {
    const auto give_up = std::chrono::steady_clock::now() + kLongWait;
    while (std::chrono::steady_clock::now() < give_up) {
      if (std::stoi(Scalar("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                           "AND wait_event_type = 'Lock'")) >= count) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  MigratedTestDatabase db_;
  std::shared_ptr<infrastructure::database::Pool> pool_ = OpenPool(db_.Config());
  std::unique_ptr<infrastructure::persistence::UnitOfWorkImpl> uow_ = infrastructure::persistence::NewUnitOfWork(pool_);
  std::unique_ptr<pqxx::connection> admin_ = db_.Connect();
  base::Context ctx_;
};

}  // namespace sorlen::testing
