#include "infrastructure/database/connect.h"

#include "infrastructure/database/dsn.h"

namespace sorlen::infrastructure::database {

base::Result<std::shared_ptr<Pool>> Connect(const base::Context& ctx, const config::Config& config) {
  auto conninfo = ParseDSN(BuildDSN(config));
  if (!conninfo) return base::Wrap(conninfo.error(), "failed to parse the database config");
  auto pool = Pool::Create(std::move(*conninfo), PoolOptions{});
  if (!pool) return base::Wrap(pool.error(), "failed to create connection pool");
  if (auto pinged = (*pool)->Ping(ctx); !pinged) {
    (*pool)->Close();
    return base::Wrap(pinged.error(), "failed to ping the database");
  }
  return pool;
}

}  // namespace sorlen::infrastructure::database
