#pragma once

#include <memory>
#include <pqxx/pqxx>
#include <string>

#include "infrastructure/database/dsn.h"
#include "infrastructure/database/pool.h"
#include "support/long_wait.h"
#include "support/pg_test_database.h"

namespace sorlen::testing {

inline infrastructure::database::ConnInfo ConnInfoOf(const config::Config& config) {
  auto conninfo = infrastructure::database::ParseDSN(infrastructure::database::BuildDSN(config));
  if (!conninfo) throw std::runtime_error(conninfo.error().Message());
  return *conninfo;
}

inline std::shared_ptr<infrastructure::database::Pool> MakePool(const TestDatabase& db,
                                                                infrastructure::database::PoolOptions options = {}) {
  auto pool = infrastructure::database::Pool::Create(ConnInfoOf(db.Config()), options);
  if (!pool) throw std::runtime_error(pool.error().Message());
  return *pool;
}

// First column of the first row as text ("" for NULL or no row).
inline std::string QueryText(pqxx::connection_base& connection, const std::string& sql) {
  const auto rows = pqxx::nontransaction(connection).exec(sql);
  if (rows.empty() || rows[0][0].is_null()) return {};
  return rows[0][0].as<std::string>();
}

}  // namespace sorlen::testing
