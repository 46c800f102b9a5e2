/*
 * Borrows a pooled connection for one statement, returning the pool's error before any SQL runs if
 * none is obtained.
 */
#include "infrastructure/persistence/db/pool_dbtx.h"

namespace sorlen::infrastructure::persistence::db {

base::Result<pqxx::result> PoolDBTX::Run(const base::Context& ctx, std::string_view sql, const Args& args) {
  auto lease = pool_->Acquire(ctx);
  if (!lease) return std::unexpected(lease.error());
  return RunOn(ctx, *lease, sql, args);
}

}  // namespace sorlen::infrastructure::persistence::db
