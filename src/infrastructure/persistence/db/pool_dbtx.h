#pragma once

#include <memory>

#include "infrastructure/database/pool.h"
#include "infrastructure/persistence/db/dbtx.h"

namespace sorlen::infrastructure::persistence::db {

// Runs each statement on a pooled connection of its own, taken for that statement only; the
// wait for a free connection is bounded by the caller's context too.
class PoolDBTX final : public DBTX {
 public:
  explicit PoolDBTX(std::shared_ptr<database::Pool> pool) : pool_(std::move(pool)) {}

 protected:
  base::Result<pqxx::result> Run(const base::Context& ctx, std::string_view sql, const Args& args) override;

 private:
  std::shared_ptr<database::Pool> pool_;
};

}  // namespace sorlen::infrastructure::persistence::db
